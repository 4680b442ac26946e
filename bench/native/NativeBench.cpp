// The plug-in's code against its baselines, natively, with Google Benchmark.
// Every case runs as <case>/baseline and <case>/plugin, a case held to the
// locked baseline (reports and fill with locked instructions) also as
// <case>/locked, a report case also as <case>/flagged (the locked report,
// then a flag stored), each on a lean host of its own; after the run comes a summary of the
// ratios of their CPU times per iteration (the medians, with
// --benchmark_repetitions).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Cases.h"
#include "Modules.h"
#include "Summary.h"
#include "plugin/exports.h"

namespace {

template <class Case>
void Measure(benchmark::State& state, const Side* which, int channels) {
  Session session(*which, channels, Case::kInfo.muting, Case::kInfo.needsTable);
  Side side = session.side;
  benchmark::DoNotOptimize(side);  // calls stay through the pointers
  unsigned i = 0;
  for (auto _ : state) Case::Run(side, session.host, i++);
}

// The console report (in colour on a terminal), and each benchmark's CPU time
// per iteration, by name: the median of its repetitions, or its one run
// without repetitions.
class TimesReporter : public benchmark::ConsoleReporter {
public:
  TimesReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      repetitions = std::max(repetitions, run.repetitions);
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      if (!run.error_occurred && (median || single))
        nanos[run.run_name.function_name] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  std::map<std::string, double> nanos;
  std::int64_t repetitions = 1;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const Modules modules;
  if (const std::string missing = modules.missing(); !missing.empty()) {
    std::fprintf(stderr, "bench_native: cannot load %s\n", missing.c_str());
    return 1;
  }
  const Side plugin{&Init, &Check, &Check};
  const Side baseline = modules.baseline();
  const Side locked = modules.baseline(Modules::Kind::Locked);
  const Side flagged = modules.baseline(Modules::Kind::Flagged);

  ForEachCase([&]<class Case>(std::type_identity<Case>, int channels) {
    const std::string name = CaseName(Case::kInfo, channels);
    benchmark::RegisterBenchmark((name + "/baseline").c_str(), &Measure<Case>, &baseline, channels)
        ->Unit(benchmark::kNanosecond);
    if (Case::kInfo.plain != nullptr) {
      benchmark::RegisterBenchmark((name + "/locked").c_str(), &Measure<Case>, &locked, channels)
          ->Unit(benchmark::kNanosecond);
    }
    if (Case::kInfo.flagged != nullptr) {
      benchmark::RegisterBenchmark((name + "/flagged").c_str(), &Measure<Case>, &flagged, channels)
          ->Unit(benchmark::kNanosecond);
    }
    benchmark::RegisterBenchmark((name + "/plugin").c_str(), &Measure<Case>, &plugin, channels)
        ->Unit(benchmark::kNanosecond);
  });
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::vector<Figure> figures;
  ForEachCase([&]<class Case>(std::type_identity<Case>, int channels) {
    const std::string name = CaseName(Case::kInfo, channels);
    const auto plain = reporter.nanos.find(name + "/baseline");
    const auto base = reporter.nanos.find(name + (Case::kInfo.plain != nullptr ? "/locked" : "/baseline"));
    const auto ours = reporter.nanos.find(name + "/plugin");
    if (plain == reporter.nanos.end() || base == reporter.nanos.end() || ours == reporter.nanos.end()) return;
    Figure figure{CaseLabel(Case::kInfo, channels), Case::kInfo.baseline, base->second, ours->second,
                  Case::kInfo.target};
    if (Case::kInfo.plain != nullptr) figure.records.push_back({Case::kInfo.plain, plain->second});
    if (const auto flag = reporter.nanos.find(name + "/flagged");
        Case::kInfo.flagged != nullptr && flag != reporter.nanos.end()) {
      figure.records.push_back({Case::kInfo.flagged, flag->second});
    }
    figures.push_back(figure);
  });
  const std::string of = reporter.repetitions > 1
                             ? ", median of " + std::to_string(reporter.repetitions) + " repetitions"
                             : ", one run";
  PrintSummary("Native, plug-in code linked in (Google Benchmark, CPU time per iteration" + of + ")",
               figures);
  benchmark::Shutdown();
  return 0;
}
