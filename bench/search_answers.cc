// Every local search_notes answer (less its time) for a table of queries and
// limits, over each folder under DIR: the answers two builds give must be
// the same, byte for byte, whatever a change of search made faster.
//
//   build/search_answers DIR > answers.txt
//
// DIR becomes the home folder; the synthetic vault (DIR/bench) and a folder
// of small notes with non-ASCII text (DIR/fixtures) are written unless they
// exist, so that two builds run on the same DIR read the same files. Other
// vaults may be added beside them (node bench/multilingual_vault.js
// DIR/multi 2000).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "index/search_notes.h"
#include "note_vault.h"

namespace {

namespace fs = std::filesystem;
using tavro::bench::write_file;

const char* kQueries[] = {
    "meeting", "budget plan", "roadmap rev", "client weekly notes", "travel", "design launch",
    "Meet", "meet notes", "meeting not", "op t", "alpha", "alpha beta", "headless sync", "receipts",
    "word", "\"\"", "", " ", "a", "ab", "MEETING", "MeEtInG PLAN", "\"budget plan\"", "budget-plan",
    "co-op", "don't", "#meeting", "[[Note 12]]", "note 12", "note 1", "12", "2024", "m", "me",
    "re", "rev", "zzz", "meeting meeting", "plan plan plan", "\tbudget\n", "budget  plan",
    "budget\u00a0plan", "meeting r", "meeting zzz", "const require", "2024-01-01", "---", "target",
    "aaaaaaaaa", "health reading research", "d", "de", "des", "design", "designs", "\xFF\xFE budget",
    "\u00e9", "caf\u00e9", "CAF\u00c9", "cafe", "e\u0301", "stra\u00dfe", "STRASSE", "\u0130stanbul",
    "istanbul", "i\u0307stanbul", "\u0131", "I", "K\u212a", "\u03c3", "\u03a3\u038a\u03a3\u03a5\u03a6\u039f\u03a3",
    "\u03c3\u03af\u03c3\u03c5\u03c6\u03bf\u03c2", "\u65e5\u672c", "\u65e5\u672c\u8a9e", "\U0001F600",
    "\uff41\uff42\uff43", "fi", "\ufb01", "\u041c\u043e\u0441\u043a\u0432\u0430", "\u043c\u043e\u0441",
    "\u00c5ngstr\u00f6m", "\u2026", "\u00dcbersicht vers", "\u6982\u8981", "\u0e01\u0e32\u0e23",
    "Ctrl+P", "ctrl p", "sync service", "versi\u00f3n de la nota", "de la", "Choose a fold",
};

const uint64_t kLimits[] = {8, 20, 0, 1, 100000, UINT64_MAX};

// Small notes whose rank, title, case and characters each decide an answer.
void write_fixtures(const fs::path& dir) {
  std::string pad;
  while (pad.size() < 2000) pad += "x ";
  write_file(dir / "Budget 2025.md", "budget budget budget planning plan " + pad);
  write_file(dir / "a.md", "the meeting notes");
  write_file(dir / "c.md", "co-op don't");
  write_file(dir / "title only.md", "");
  write_file(dir / "eight.md", "alpha alpha alpha alpha alpha alpha alpha alpha x x x");
  write_file(dir / "nine.md", "alpha alpha alpha alpha alpha alpha alpha alpha alpha x x");
  write_file(dir / "Headless Sync.md", "# General\nheadless sync headless sync " + pad + pad);
  for (const char* lang : {"en", "de", "fr"})
    write_file(dir / lang / "Introduction.md", "# Introduction\nheadless sync headless sync");
  write_file(dir / "Tax receipts.md", "# Misc\nplan");
  for (int i = 0; i < 12; ++i) {
    std::string text;
    for (int n = 0; n <= (i * 5) % 6; ++n) text += "word ";
    write_file(dir / "w" / ("n" + std::to_string(i) + ".md"), text);
  }
  write_file(dir / "e.md", "caf\u00e9 \u00e9t\u00e9 na\u00efve CAF\u00c9 cafe\u0301");
  write_file(dir / "Stra\u00dfe.md", "# STRASSE\nDie Stra\u00dfe ist lang. \u1e9eE. Gro\u00df");
  write_file(dir / "turk.md", "\u0130stanbul ISTANBUL \u0131stanbul K\u212a " + std::string(300, 'q') +
                                  " \u0130stanbul again " + std::string(200, 'r'));
  write_file(dir / "greek.md", "---\ntitle: \"\u03a3\u038a\u03a3\u03a5\u03a6\u039f\u03a3\"\n---\n" +
                                   std::string(100, '-') + " \u03c3\u03af\u03c3\u03c5\u03c6\u03bf\u03c2");
  write_file(dir / "cjk" / "\u65e5\u672c.md", "\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8 \U0001F600 emoji");
  std::string accents;
  for (int i = 0; i < 80; ++i) accents += "\u00e9t\u00e9 ";
  write_file(dir / "long accents.md", accents + "target " + accents + "\n\n\n   spaced    out\t\ttabs");
  write_file(dir / "ru.md", "\u041c\u043e\u0441\u043a\u0432\u0430 \u043c\u043e\u0441\u0442 \ufb01le fi "
                            "\uff41\uff42\uff43 \u00c5ngstr\u00f6m");
  write_file(dir / "punct.md", "budget-plan #meeting [[Note 12]] ``code`` target\u2026 ---\n\u00a0 budget\u00a0plan");
  write_file(dir / "bad utf8.md", std::string("budget \xFF\xFE plan meeting \xC3 end"));
  write_file(dir / "upper.md", "MEETING PLAN BUDGET DESIGN LAUNCH " + std::string(500, 'Z'));
  std::string big;
  while (big.size() < 30000) big += "target aaaaaaaaa zz ";
  write_file(dir / "big.md", big);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: search_answers DIR\n");
    return 2;
  }
  fs::path dir = fs::absolute(argv[1]);
  ::setenv("HOME", dir.c_str(), 1);
  ::unsetenv("TAVRO_HOME");
  if (!fs::exists(dir / "bench")) tavro::bench::make_vault(dir / "bench");
  if (!fs::exists(dir / "fixtures")) write_fixtures(dir / "fixtures");
  std::vector<fs::path> vaults;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_directory() && entry.path().filename().native()[0] != '.') vaults.push_back(entry.path());
  std::sort(vaults.begin(), vaults.end());
  for (const fs::path& vault : vaults)
    for (const char* query : kQueries)
      for (uint64_t limit : kLimits) {
        tavro::ordered_json answer = tavro::search_notes_local(vault.string(), query, limit);
        answer.erase("tookMs");
        std::printf("%s | %s | %llu | %s\n", vault.c_str(), query, static_cast<unsigned long long>(limit),
                    answer.dump(-1, ' ', false, tavro::ordered_json::error_handler_t::replace).c_str());
      }
  return 0;
}
