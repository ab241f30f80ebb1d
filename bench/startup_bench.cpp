// Start-up of stomp-headless up to its first presented frame, against the floor the offscreen GL
// stack sets: gl_baseline opens the same context and draws one of each kind of thing the game's
// first frames draw. A second floor, gl_baseline --game-sized, does that work in the numbers the
// game has it, which tells the GL work the game's drawing asks for from what the game adds. Every
// repetition runs both floors, the game with the GL driver and the game with the null driver back
// to back (the order turning each time), so that the ratios compare runs under the same load; the
// CPU time of each child (all its threads) is what the goals are judged on. Each run starts in a
// fresh directory and must exit 0 (and the game's after tracing exactly one frame).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/run_child.h"

namespace {

struct Kind {
  const char* name;
  std::string exe;
  std::vector<std::string> args;
  bool game;
};

void BM_HeadlessStartup(benchmark::State& state) {
  static int turn = 0;
  const std::vector<Kind> kinds = {
      {"floor", GL_BASELINE_EXE, {}, false},
      {"gl", STOMP_HEADLESS_EXE, {"--frames", "1"}, true},
      {"null", STOMP_HEADLESS_EXE, {"--frames", "1", "--driver", "null"}, true},
      {"sized_floor", GL_BASELINE_EXE, {"--game-sized"}, false},
  };
  for (auto _ : state) {
    std::vector<ChildRun> runs(kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) {
      const size_t k = (i + turn) % kinds.size();
      runs[k] = RunChild(kinds[k].exe, kinds[k].args, kinds[k].game);
      if (runs[k].cost.status != 0 || (kinds[k].game && runs[k].trace_lines != 1)) {
        state.SkipWithError((std::string(kinds[k].name) + ": no clean run of one frame").c_str());
        return;
      }
    }
    ++turn;
    state.SetIterationTime(runs[1].wall_seconds);  // the game's, with the GL driver
    for (size_t k = 0; k < kinds.size(); ++k) {
      const std::string name = kinds[k].name;
      state.counters[name + "_cpu_ms"] = runs[k].cost.cpu_seconds * 1e3;
      state.counters[name + "_wall_ms"] = runs[k].wall_seconds * 1e3;
      state.counters[name + "_rss_MiB"] = runs[k].cost.peak_rss_mib;
      state.counters[name + "_faults"] = static_cast<double>(runs[k].cost.minor_faults);
    }
    const ChildRun &floor = runs[0], &gl = runs[1], &null = runs[2], &sized_floor = runs[3];
    state.counters["gl_cpu_ratio"] = gl.cost.cpu_seconds / floor.cost.cpu_seconds;
    state.counters["null_cpu_ratio"] = null.cost.cpu_seconds / floor.cost.cpu_seconds;
    state.counters["gl_wall_ratio"] = gl.wall_seconds / floor.wall_seconds;
    state.counters["gl_over_sized_floor_cpu_ratio"] =
        gl.cost.cpu_seconds / sized_floor.cost.cpu_seconds;
    state.counters["sized_floor_cpu_ratio"] = sized_floor.cost.cpu_seconds / floor.cost.cpu_seconds;
    state.counters["gl_rss_over_floor_MiB"] = gl.cost.peak_rss_mib - floor.cost.peak_rss_mib;
  }
}

BENCHMARK(BM_HeadlessStartup)->Apply([](auto* b) { OneRunPerRepetition(b, 30); });

}  // namespace
