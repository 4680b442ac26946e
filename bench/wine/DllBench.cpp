// The plug-in DLL itself against its baselines, on Windows or under Wine.
// Loads Fadewatch.dll, the baseline module and the host library; times every
// case in rounds that rotate which of its sides goes first (the plug-in, the
// plain baseline, for the cases held to it the locked baseline, whose
// reports and fill make locked instructions, and for the report cases the
// flagged one, whose reports then store a flag), each on a lean host
// of its own; prints the medians and their ratios.
//
// Usage: bench_dll [--quick] [--rounds N] [--round-ms MS] [--only TEXT]
//                  [PATH\Fadewatch.dll]
// Without a path, the Fadewatch.dll beside the program. --quick: one short
// round per case, to see that everything runs. --only: only the cases whose
// name (check_changed/256, change_mute, ...) contains TEXT.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Cases.h"
#include "Modules.h"
#include "Stopwatch.h"
#include "Summary.h"

namespace {

struct Options {
  int rounds = 21;
  double roundSeconds = 0.01;
  std::string only;  // every case when empty
  std::string dll = ProgramFolder() + "Fadewatch.dll";
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The sides of one comparison: the plug-in first, then the baselines.
struct Sides {
  Side plugin;
  Side plain;    // every store plain, the reports' and the fill's
  Side locked;   // one locked instruction per report, per fill's store and per mark
  Side flagged;  // as locked, and each report then stores a flag
};

template <class Case>
Figure Compare(const Sides& sides, int channels, const Options& options) {
  const bool locked = Case::kInfo.plain != nullptr;
  const Muting muting = Case::kInfo.muting;
  Session plugin(sides.plugin, channels, muting, Case::kInfo.needsTable);
  Session plain(sides.plain, channels, muting, Case::kInfo.needsTable);
  const bool flagged = Case::kInfo.flagged != nullptr;
  Session swapping(sides.locked, channels, muting, locked && Case::kInfo.needsTable);
  Session flagging(sides.flagged, channels, muting, flagged && Case::kInfo.needsTable);
  std::vector<Session*> sessions{&plugin, &plain};
  if (locked) sessions.push_back(&swapping);
  if (flagged) sessions.push_back(&flagging);
  const long iterations = IterationsFor<Case>(plugin, options.roundSeconds);
  std::vector<std::vector<double>> nanos(sessions.size());
  for (int round = 0; round < options.rounds; ++round) {
    // Each one first in turn, so that none always runs on a warmer cache.
    for (std::size_t k = 0; k < sessions.size(); ++k) {
      const std::size_t which = (k + static_cast<std::size_t>(round)) % sessions.size();
      nanos[which].push_back(NanosPerIteration<Case>(*sessions[which], iterations));
    }
  }
  const double plainNs = Median(nanos[1]);
  Figure figure{CaseLabel(Case::kInfo, channels), Case::kInfo.baseline, locked ? Median(nanos[2]) : plainNs,
                Median(nanos[0]), Case::kInfo.target};
  if (locked) figure.records.push_back({Case::kInfo.plain, plainNs});
  if (flagged) figure.records.push_back({Case::kInfo.flagged, Median(nanos.back())});
  return figure;
}

bool Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--quick") == 0) {
      options.rounds = 1;
      options.roundSeconds = 0.0005;
    } else if (std::strcmp(argv[i], "--rounds") == 0 && hasValue) {
      options.rounds = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--round-ms") == 0 && hasValue) {
      options.roundSeconds = std::atof(argv[++i]) / 1000;
    } else if (std::strcmp(argv[i], "--only") == 0 && hasValue) {
      options.only = argv[++i];
    } else if (argv[i][0] != '-') {
      options.dll = argv[i];
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::fprintf(
        stderr,
        "usage: bench_dll [--quick] [--rounds N] [--round-ms MS] [--only TEXT] [PATH\\Fadewatch.dll]\n");
    return 2;
  }
  const Modules modules;
  const Module dll(options.dll);
  const Side plugin{dll.Find<decltype(Side::init)>("Init"), dll.Find<decltype(Side::idle)>("Check"),
                    dll.Find<decltype(Side::idle)>("Check")};
  std::string missing = modules.missing();
  if (missing.empty() && (plugin.init == nullptr || plugin.idle == nullptr)) missing = options.dll;
  if (!missing.empty()) {
    std::fprintf(stderr, "bench_dll: cannot load %s\n", missing.c_str());
    return 1;
  }
  const Sides sides{plugin, modules.baseline(), modules.baseline(Modules::Kind::Locked),
                    modules.baseline(Modules::Kind::Flagged)};

  std::vector<Figure> figures;
  ForEachCase([&]<class Case>(std::type_identity<Case>, int channels) {
    if (CaseName(Case::kInfo, channels).find(options.only) == std::string::npos) return;
    figures.push_back(Compare<Case>(sides, channels, options));
  });
  char title[160];
  std::snprintf(title, sizeof title,
                "Fadewatch.dll itself (QueryPerformanceCounter, wall time per iteration, "
                "median of %d rounds of %g ms)",
                options.rounds, options.roundSeconds * 1000);
  PrintSummary(title, figures);
  return 0;
}
