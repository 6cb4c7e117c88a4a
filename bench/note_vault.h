// The synthetic vault the benchmarks share: 5,000 notes of realistic shape
// in nested folders, beside folders that the index must pass over, in a
// temporary home of their own.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tavro::bench {

namespace fs = std::filesystem;

constexpr int kNotes = 5000;

inline const char* kWords[] = {"meeting", "plan",   "idea",    "budget", "review", "launch",
                        "design",  "client", "roadmap", "notes",  "draft",  "research",
                        "team",    "weekly", "project", "travel", "reading", "health"};

inline std::string word(std::mt19937& rng) { return kWords[rng() % std::size(kWords)]; }

inline std::string note_name(int i) { return "Note " + std::to_string(i); }

// A note of realistic shape: front matter, headings, paragraphs with
// hashtags and wiki links, now and then a code block; sizes from a few
// hundred bytes to about 20 KB, most near 2-4 KB.
inline std::string make_note(int i, std::mt19937& rng) {
  std::lognormal_distribution<double> size_dist(7.9, 0.6);
  size_t target = std::clamp<size_t>(static_cast<size_t>(size_dist(rng)), 200, 20000);
  std::string text = "---\ntitle: \"" + word(rng) + " " + std::to_string(i) + "\"\ntags: [" +
                     word(rng) + ", " + word(rng) + "]\ncreated: 2024-01-01\n---\n\n# " +
                     word(rng) + " " + word(rng) + "\n\n";
  while (text.size() < target) {
    int kind = static_cast<int>(rng() % 10);
    if (kind == 0) {
      text += "## " + word(rng) + "\n\n";
    } else if (kind == 1) {
      text += "```js\nconst " + word(rng) + " = require('" + word(rng) + "'); // #notatag\n```\n\n";
    } else {
      for (int s = 0; s < 8; ++s) {
        text += word(rng) + " " + word(rng) + " and `" + word(rng) + "` ";
        if (rng() % 6 == 0) text += "#" + word(rng) + " ";
        if (rng() % 16 == 0) text += "[[" + note_name(static_cast<int>(rng() % kNotes)) + "]] ";
        if (rng() % 60 == 0) text += "[[" + note_name(static_cast<int>(rng() % kNotes)) + "#Part|see]] ";
      }
      text += "\n\n";
    }
  }
  return text;
}

inline void write_file(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Notes in nested folders two to four levels deep, plus folders the index
// must pass over.
inline std::vector<fs::path> make_vault(const fs::path& vault) {
  std::mt19937 rng(7);
  std::vector<fs::path> notes;
  for (int i = 0; i < kNotes; ++i) {
    fs::path folder = vault / ("area" + std::to_string(i % 20)) / ("topic" + std::to_string(i % 7));
    if (i % 3 == 0) folder /= "year" + std::to_string(2020 + i % 5);
    fs::path path = folder / (note_name(i) + ".md");
    write_file(path, make_note(i, rng));
    notes.push_back(path);
  }
  for (int i = 0; i < 200; ++i) {
    write_file(vault / "node_modules" / ("pkg" + std::to_string(i)) / "README.md", "# pkg\n");
    write_file(vault / ".obsidian" / ("plugin" + std::to_string(i)) / "notes.md", "# p\n");
    write_file(vault / "tools/app" / ("doc" + std::to_string(i) + ".md"), "# doc\n");
  }
  write_file(vault / "tools/app/package.json", "{}");
  write_file(vault / ".git/HEAD", "ref: refs/heads/main\n");
  return notes;
}

// Where a run works: a fresh HOME under /tmp, so the data files the commands
// keep never land in the real one, and the vault's place in it. `--keep` on
// the command line leaves both in place at the end.
struct BenchHome {
  fs::path home;
  fs::path vault;
  bool keep = false;
};

// Makes the home and points HOME at it; nothing when it cannot be made.
inline std::optional<BenchHome> make_bench_home(int argc, char** argv) {
  char home_template[] = "/tmp/tavro-bench-XXXXXX";
  if (::mkdtemp(home_template) == nullptr) return std::nullopt;
  ::setenv("HOME", home_template, 1);
  ::unsetenv("TAVRO_HOME");
  fs::path home = home_template;
  return BenchHome{home, home / "vault", argc > 1 && std::string(argv[1]) == "--keep"};
}

inline void remove_bench_home(const BenchHome& run) {
  if (!run.keep) fs::remove_all(run.home);
}

}  // namespace tavro::bench
