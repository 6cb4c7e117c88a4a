// The memory build through our own Zelko server, with the plain extractor
// (no model set up), while the progress report is polled as the page does.
// The vault is the synthetic 5,000-note one, or with --multilingual the
// generated help vault of 6,000 notes in twelve languages and scripts
// (headings, code, embeds, links, boilerplate), which reads like real notes.
//
//   build/memory_build_bench [--multilingual] [--keep]   (--keep leaves the vault in place)
//
// The memories' part of the job ends where the entity graph starts; the
// rate counts that part, and the whole job's time is printed beside it.
// Goals: at least 1,000 notes per second, and every progress call during
// the build answered within 50 ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "note_vault.h"
#include "zelko/call.h"
#include "zelko/connection.h"
#include "zelko/node_finder.h"
#include "zelko/supervision.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kNotesPerSecondGoal = 1000;
constexpr double kProgressGoalMs = 50;
constexpr int kMultilingualNotes = 6000;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool has_flag(int argc, char** argv, std::string_view flag) {
  for (int i = 1; i < argc; ++i)
    if (argv[i] == flag) return true;
  return false;
}

// The generated multilingual vault comes from its JavaScript generator, the
// one the plain extractor's own benchmark uses.
bool write_multilingual_vault(const fs::path& vault) {
  std::optional<fs::path> node = tavro::find_node_executable();
  if (!node) return false;
  fs::path script = tavro::checkout_dir() / "bench" / "multilingual_vault.js";
  std::string command = "'" + node->string() + "' '" + script.string() + "' '" + vault.string() + "' " +
                        std::to_string(kMultilingualNotes);
  return std::system(command.c_str()) == 0;
}

// The build reads only the folders the user let it: the vault is one.
void allow_vault(const fs::path& home, const fs::path& vault) {
  fs::create_directories(home / ".tavro");
  std::ofstream(home / ".tavro" / "memory-scope.json")
      << tavro::json{{"confirmed", true}, {"folders", tavro::json::array({vault.string()})}}.dump();
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<tavro::bench::BenchHome> run = tavro::bench::make_bench_home(argc, argv);
  if (!run) return 1;
  run->keep = has_flag(argc, argv, "--keep");
  bool multilingual = has_flag(argc, argv, "--multilingual");
  if (multilingual) {
    if (!write_multilingual_vault(run->vault)) {
      std::printf("the multilingual vault could not be written\n");
      return 1;
    }
    std::printf("vault: %d multilingual notes under %s\n", kMultilingualNotes, run->vault.c_str());
  } else {
    tavro::bench::make_vault(run->vault);
    std::printf("vault: %d synthetic notes under %s\n", tavro::bench::kNotes, run->vault.c_str());
  }
  allow_vault(run->home, run->vault);

  auto supervisor = std::make_shared<tavro::ZelkoSupervisor>();
  tavro::start_zelko(supervisor, "0.0.0-bench");
  if (!tavro::zelko_is_running()) {
    std::printf("the Zelko server did not start\n");
    return 1;
  }
  auto begin = Clock::now();
  tavro::ZelkoCallResult started = tavro::zelko_call("memories_build", {{"root", run->vault.string()}}, 30);
  if (!started.ok() || !started.data.value("started", false)) {
    std::printf("memories_build did not start: %s\n",
                started.ok() ? started.data.dump().c_str() : started.error->c_str());
    return 1;
  }
  std::vector<double> progress_ms;
  std::optional<double> memories_seconds;
  int memories_done = 0;
  tavro::json memories;
  for (;;) {
    auto asked = Clock::now();
    tavro::ZelkoCallResult progress = tavro::zelko_call("progress", tavro::json::object(), 20);
    progress_ms.push_back(ms_since(asked));
    memories = progress.ok() ? progress.data.value("memories", tavro::json()) : tavro::json();
    bool graph_started = progress.ok() && progress.data.value("entities", tavro::json()).is_object();
    bool ended = memories.is_object() && memories.value("phase", "") != "running";
    if (!memories_seconds && (graph_started || ended)) {
      memories_seconds = ms_since(begin) / 1000;
      memories_done = memories.is_object() ? memories.value("done", 0) : 0;
    }
    if (ended) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  double job_seconds = ms_since(begin) / 1000;
  // The last report before the graph may be a few notes behind: the count
  // is the one the job ended with.
  memories_done = memories.value("done", memories_done);
  double rate = memories_done / *memories_seconds;
  std::sort(progress_ms.begin(), progress_ms.end());
  double worst = progress_ms.back();
  double middle = progress_ms[progress_ms.size() / 2];
  std::printf("built %d notes into %d memories in %.2f s: %.0f notes/s (goal %.0f, ratio %.2f)\n", memories_done,
              memories.value("added", 0), *memories_seconds, rate, kNotesPerSecondGoal, rate / kNotesPerSecondGoal);
  std::printf("the whole job, the entity graph after the memories included: %.2f s\n", job_seconds);
  std::printf("progress during the build: %zu calls, median %.2f ms, worst %.2f ms (goal under %.0f ms, ratio %.2f)\n",
              progress_ms.size(), middle, worst, kProgressGoalMs, worst / kProgressGoalMs);
  tavro::stop_zelko(supervisor);
  tavro::clear_zelko_connection();
  tavro::bench::remove_bench_home(*run);
  return 0;
}
