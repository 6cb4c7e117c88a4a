// Cold and cached build_index over a synthetic vault of 5,000 notes, against
// the time to read every note and against `rg -l` over the same tree.
//
//   build/notes_index_bench [--keep]   (--keep leaves the vault in place)
//
// Goals: a cold build within 2x the read-everything time; a cached answer
// under 5 ms.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <string>
#include <vector>

#include "ignore/ignore_verdict.h"
#include "index/index_cache.h"
#include "lib/dispatch.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kNotes = 5000;

const char* kWords[] = {"meeting", "plan",   "idea",    "budget", "review", "launch",
                        "design",  "client", "roadmap", "notes",  "draft",  "research",
                        "team",    "weekly", "project", "travel", "reading", "health"};

std::string word(std::mt19937& rng) { return kWords[rng() % std::size(kWords)]; }

std::string note_name(int i) { return "Note " + std::to_string(i); }

// A note of realistic shape: front matter, headings, paragraphs with
// hashtags and wiki links, now and then a code block; sizes from a few
// hundred bytes to about 20 KB, most near 2-4 KB.
std::string make_note(int i, std::mt19937& rng) {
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

void write_file(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Notes in nested folders two to four levels deep, plus folders the index
// must pass over.
std::vector<fs::path> make_vault(const fs::path& vault) {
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

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The best round: on a shared machine the others measure the neighbours.
double best(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double read_everything(const std::vector<fs::path>& notes, size_t& bytes) {
  auto start = Clock::now();
  bytes = 0;
  std::string buffer(1 << 16, '\0');
  for (const auto& path : notes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    ssize_t n;
    while ((n = ::read(fd, buffer.data(), buffer.size())) > 0) bytes += static_cast<size_t>(n);
    ::close(fd);
  }
  return ms_since(start);
}

double ripgrep(const fs::path& vault) {
  std::string command = "rg -l --no-messages '\\[\\[' '" + vault.string() + "' > /dev/null";
  auto start = Clock::now();
  int status = std::system(command.c_str());
  double took = ms_since(start);
  return status == -1 ? -1 : took;
}

// One build_index call through the dispatcher, answer text included.
double call_build_index(const fs::path& vault, bool force, size_t& answer_bytes) {
  std::promise<std::string> answered;
  auto future = answered.get_future();
  tavro::Call call;
  call.name = "build_index";
  call.args = {{"root", vault.string()}, {"force", force}};
  call.reply = std::make_shared<tavro::Reply>(
      [&answered](bool, std::string payload) { answered.set_value(std::move(payload)); });
  auto start = Clock::now();
  tavro::invoke_dispatch(std::move(call));
  std::string payload = future.get();
  double took = ms_since(start);
  answer_bytes = payload.size();
  return took;
}

void forget_verdicts() { tavro::lock_ignore_verdict_cache()->verdicts.clear(); }

}  // namespace

int main(int argc, char** argv) {
  bool keep = argc > 1 && std::string(argv[1]) == "--keep";
  char home_template[] = "/tmp/tavro-bench-XXXXXX";
  if (::mkdtemp(home_template) == nullptr) return 1;
  fs::path home = home_template;
  ::setenv("HOME", home.c_str(), 1);
  ::unsetenv("TAVRO_HOME");
  fs::path vault = home / "vault";

  auto made = Clock::now();
  std::vector<fs::path> notes = make_vault(vault);
  std::printf("vault: %d notes under %s (made in %.0f ms)\n", kNotes, vault.c_str(), ms_since(made));

  size_t bytes = 0;
  read_everything(notes, bytes);  // warms the page cache for every measurement alike
  std::vector<double> reads, rgs, colds, walks, cached;
  size_t answer_bytes = 0;
  for (int round = 0; round < 7; ++round) {
    reads.push_back(read_everything(notes, bytes));
    rgs.push_back(ripgrep(vault));
    tavro::clear_index_cache();
    forget_verdicts();
    colds.push_back(call_build_index(vault, true, answer_bytes));
    forget_verdicts();
    auto start = Clock::now();
    tavro::NotesIndex index = tavro::build_notes_index(vault);
    walks.push_back(ms_since(start));
    if (index.count != kNotes) std::printf("unexpected count %llu\n", (unsigned long long)index.count);
  }
  call_build_index(vault, true, answer_bytes);
  for (int i = 0; i < 50; ++i) cached.push_back(call_build_index(vault, false, answer_bytes));

  double read = best(reads), rg = best(rgs), cold = best(colds), build = best(walks);
  double hit = median(cached);
  std::printf("notes read: %.1f MB\n", static_cast<double>(bytes) / 1e6);
  std::printf("answer:     %.1f MB of JSON\n", static_cast<double>(answer_bytes) / 1e6);
  std::printf("best of %zu rounds (cached: median of %zu calls)\n", colds.size(), cached.size());
  std::printf("  read every note          %8.1f ms\n", read);
  std::printf("  rg -l over the tree      %8.1f ms\n", rg);
  std::printf("  build_notes_index        %8.1f ms\n", build);
  std::printf("  cold build_index         %8.1f ms\n", cold);
  std::printf("  cached build_index       %8.2f ms\n", hit);
  std::printf("ratios\n");
  std::printf("  cold build_index / read  %8.2f   (goal <= 2.00: %s)\n", cold / read,
              cold <= 2 * read ? "met" : "missed");
  std::printf("  cold build_index / rg    %8.2f\n", cold / rg);
  std::printf("  cached answer            %8.2f ms (goal < 5 ms: %s)\n", hit,
              hit < 5 ? "met" : "missed");
  if (!keep) fs::remove_all(home);
  return 0;
}
