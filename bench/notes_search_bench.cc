// Local search_notes over the synthetic 5,000-note vault, once its index is
// cached, against `rg -i -c` for the same words over the same tree.
//
//   build/notes_search_bench [--keep]   (--keep leaves the vault in place)
//
// Goal: a cached search at least 150 times faster than rg, beyond what a
// full-text engine reaches against rg on a corpus of this kind.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "index/index_cache.h"
#include "index/search_notes.h"
#include "note_vault.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* kQueries[] = {"meeting", "budget plan", "roadmap rev", "client weekly notes",
                          "travel", "design launch"};

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// rg counting, per file, the lines that hold any of the query's words.
double ripgrep(const fs::path& vault, const std::string& query) {
  std::string command = "rg -i -c --no-messages";
  size_t start = 0;
  while (start < query.size()) {
    size_t end = query.find(' ', start);
    if (end == std::string::npos) end = query.size();
    command += " -e '" + query.substr(start, end - start) + "'";
    start = end + 1;
  }
  command += " '" + vault.string() + "' > /dev/null";
  auto begin = Clock::now();
  int status = std::system(command.c_str());
  return status == -1 ? -1 : ms_since(begin);
}

constexpr double kGoalRatio = 150;

}  // namespace

int main(int argc, char** argv) {
  std::optional<tavro::bench::BenchHome> run = tavro::bench::make_bench_home(argc, argv);
  if (!run) return 1;
  const fs::path& vault = run->vault;
  tavro::bench::make_vault(vault);
  std::printf("vault: %d notes under %s\n", tavro::bench::kNotes, vault.c_str());

  auto first = Clock::now();
  tavro::search_notes_local(vault.string(), "warm", 8);
  std::printf("first search (index build and word index): %.0f ms\n", ms_since(first));

  std::printf("%-22s %10s %10s %8s %8s\n", "query", "search ms", "rg ms", "ratio", "hits");
  double total_search = 0, total_rg = 0;
  for (const char* query : kQueries) {
    std::vector<double> searches, rgs;
    size_t hits = 0;
    for (int round = 0; round < 15; ++round) {
      // Inside the 20-second reuse window the cached index answers.
      auto start = Clock::now();
      auto answer = tavro::search_notes_local(vault.string(), query, 8);
      searches.push_back(ms_since(start));
      hits = answer["count"].get<size_t>();
      if (round < 5) rgs.push_back(ripgrep(vault, query));
    }
    double search = median(searches), rg = median(rgs);
    total_search += search;
    total_rg += rg;
    std::printf("%-22s %10.2f %10.2f %7.1fx %8zu\n", query, search, rg, rg / search, hits);
  }
  double ratio = total_rg / total_search;
  std::printf("all queries: search %.2f ms, rg %.2f ms, ratio %.1fx (goal >= %.0fx: %s)\n",
              total_search, total_rg, ratio, kGoalRatio, ratio >= kGoalRatio ? "met" : "missed");
  tavro::bench::remove_bench_home(*run);
  return 0;
}
