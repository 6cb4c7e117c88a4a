// Cold and cached build_index over a synthetic vault of 5,000 notes, against
// the time to read every note and against `rg -l` over the same tree.
//
//   build/notes_index_bench [--keep]   (--keep leaves the vault in place)
//
// Goals: a cold build within 1.5x the read-everything time; a cached answer
// under 5 ms. Also shows the memory the builds keep resident, and what is
// left once the program has idled and given the freed memory back.
#include <fcntl.h>
#include <malloc.h>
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
#include <thread>
#include <vector>

#include "note_vault.h"
#include "ignore/ignore_verdict.h"
#include "index/index_cache.h"
#include "index/memory_reuse.h"
#include "lib/dispatch.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using tavro::bench::kNotes;
using tavro::bench::make_vault;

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

double resident_mb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// A cold build may take this many times as long as reading every note.
constexpr double kColdGoal = 1.5;

}  // namespace

int main(int argc, char** argv) {
  std::optional<tavro::bench::BenchHome> run = tavro::bench::make_bench_home(argc, argv);
  if (!run) return 1;
  const fs::path& vault = run->vault;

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
  std::printf("  cold build_index / read  %8.2f   (goal <= %.2f: %s)\n", cold / read,
              kColdGoal, cold <= kColdGoal * read ? "met" : "missed");
  std::printf("  cold build_index / rg    %8.2f\n", cold / rg);
  std::printf("  cached answer            %8.2f ms (goal < 5 ms: %s)\n", hit,
              hit < 5 ? "met" : "missed");

  double busy = resident_mb();
  tavro::set_memory_trim(std::chrono::milliseconds(1), [] { malloc_trim(0); });
  tavro::clear_index_cache();
  call_build_index(vault, true, answer_bytes);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  double idle = resident_mb();
  tavro::clear_index_cache();
  forget_verdicts();
  double after_idle = call_build_index(vault, true, answer_bytes);
  std::printf("memory\n");
  std::printf("  resident after the builds  %6.1f MB\n", busy);
  std::printf("  resident once idle         %6.1f MB (%.1f MB given back)\n", idle, busy - idle);
  std::printf("  first build after idling   %8.1f ms (%.2f of the best cold build)\n", after_idle,
              after_idle / cold);
  tavro::bench::remove_bench_home(*run);
  return 0;
}
