// One whole pass of the program into the in-memory console: the typed date
// and time, the ephemeris, the report, the drawing and the labels, up to the
// another-date question. The settings are taken as already accepted.

#include <benchmark/benchmark.h>

#include "doubles/fixed_clock.hpp"
#include "doubles/memory_console.hpp"
#include "driver/program.hpp"

namespace {

mars::Settings accepted_settings() {
  return mars::Settings{
      .header_line = "Configuration file for Mars Ephemeris",
      .et_minus_ut_text = "57",
      .time_zone_text = "0",
      .latitude_step_text = "15",
      .longitude_step_text = "15",
      .flattening_text = ".73",
      .et_minus_ut_seconds = 0,
      .time_zone_hours = 0,
      .latitude_step_degrees = 15,
      .longitude_step_degrees = 15,
      .flattening = 0.73,
  };
}

// The date near the 1990 opposition, typed rather than taken from the clock.
void add_pass_answers(mars::MemoryConsole& console) {
  console.add_answer("n");
  console.add_answer("1990,11,27");
  console.add_answer("n");
  console.add_answer("0,0,0");
  console.add_answer("n");  // no other date
}

void BM_WholePass(benchmark::State& bench) {
  mars::MemoryConsole console;
  mars::FixedClock clock("11-26-1990", "19:00:00");
  mars::ProgramState state;
  state.settings = accepted_settings();
  console.set_display_mode(mars::kModeEga);
  for (auto _ : bench) {
    add_pass_answers(console);
    mars::run_pass(state, console, clock);
    benchmark::DoNotOptimize(mars::ask_another_date(console));
    state.data_list.restore();
    console.clear_logs();  // keeps the console's record from growing
  }
}

void BM_WholePassCounted(benchmark::State& bench) {
  // The same pass with the count of lines drawn, for the record.
  mars::MemoryConsole console;
  mars::FixedClock clock("11-26-1990", "19:00:00");
  mars::ProgramState state;
  state.settings = accepted_settings();
  console.set_display_mode(mars::kModeEga);
  std::size_t lines = 0;
  for (auto _ : bench) {
    add_pass_answers(console);
    mars::run_pass(state, console, clock);
    benchmark::DoNotOptimize(mars::ask_another_date(console));
    state.data_list.restore();
    lines = console.lines().size();
    console.clear_logs();
  }
  bench.counters["lines_per_pass"] = static_cast<double>(lines);
}

}  // namespace

BENCHMARK(BM_WholePass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholePassCounted)->Unit(benchmark::kMicrosecond);
