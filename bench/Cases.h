#pragma once
// What the benchmarks time: one iteration of each case, run alike on the
// plug-in and on its baseline, and the target for the ratio between the two.
// Each case is a type, so that timing loops can inline its iteration.
#include <string>
#include <type_traits>

#include "Session.h"

struct CaseInfo {
  const char* name;      // short name: check_idle, check_changed, init, ...
  const char* label;     // what the summary calls the plug-in's side
  const char* baseline;  // what the summary calls the baseline
  double target;         // the highest ratio, plug-in over baseline, that meets it
  bool sized;            // timed at several channel counts
  bool needsTable;       // runs on a table made before the timing
  // For a case held to the baseline whose reports each make one locked
  // compare-and-swap (the least a report costs that no concurrent report can
  // undo): what the plain baseline, whose reports store one int, does; its
  // ratio is printed beside, for the record. Null for the other cases.
  const char* plain = nullptr;
};

inline constexpr const char* kLockedReport = "virtual call doing one locked compare-and-swap of an int";

// The table of reports has this many channels; every report case cycles
// through them.
inline constexpr unsigned kReportChannels = 16;
inline constexpr int kChannelCounts[] = {16, 256, 4096};

struct CheckIdle {
  static constexpr CaseInfo kInfo{
      .name = "check_idle",
      .label = "Check, nothing changed",
      .baseline = "exported function returning a global byte",
      .target = 1.2,
      .sized = false,
      .needsTable = true,
  };
  static void Run(const Side& side, LeanHost& host, unsigned) { side.idle(&host.array); }
};

// Each iteration reports one change (so the flag is raised), then checks.
// The baseline's report is a locked compare-and-swap like the plug-in's, so
// that the ratio is Check's own.
struct CheckChanged {
  static constexpr CaseInfo kInfo{
      .name = "check_changed",
      .label = "report + Check after it",
      .baseline = "one locked compare-and-swap + loop of GetSize, GetPtr, store",
      .target = 1.1,
      .sized = true,
      .needsTable = true,
      .plain = "one-int store + loop of GetSize, GetPtr, store",
  };
  static void Run(const Side& side, LeanHost& host, unsigned i) {
    host.volume.callback->ChangeVolume(0, static_cast<int>(i & 127));
    side.changed(&host.array);
  }
};

// Each iteration makes a table and frees it again.
struct InitCase {
  static constexpr CaseInfo kInfo{
      .name = "init",
      .label = "Init (+ freeing its table)",
      .baseline = "Init's calls and allocations, no logic (+ the same frees)",
      .target = 1.1,
      .sized = true,
      .needsTable = false,
  };
  static void Run(const Side& side, LeanHost& host, unsigned) {
    side.init(&host.array);
    FreeLatestTable(host);
  }
};

struct ReportVolume {
  static constexpr CaseInfo kInfo{
      .name = "change_volume",
      .label = "ChangeVolume",
      .baseline = kLockedReport,
      .target = 1.3,
      .sized = false,
      .needsTable = true,
      .plain = "virtual call storing one int",
  };
  static void Run(const Side&, LeanHost& host, unsigned i) {
    host.volume.callback->ChangeVolume(static_cast<int>(i % kReportChannels), static_cast<int>(i & 127));
  }
};

struct ReportMute {
  static constexpr CaseInfo kInfo{
      .name = "change_mute",
      .label = "ChangeMute",
      .baseline = kLockedReport,
      .target = 1.3,
      .sized = false,
      .needsTable = true,
      .plain = "virtual call storing one int",
  };
  static void Run(const Side&, LeanHost& host, unsigned i) {
    host.volume.callback->ChangeMute(static_cast<int>(i % kReportChannels),
                                     static_cast<ByteBool>((i / kReportChannels) & 1));
  }
};

struct ReportSubMute {
  static constexpr CaseInfo kInfo{
      .name = "change_submute",
      .label = "ChangeSubMute",
      .baseline = kLockedReport,
      .target = 1.3,
      .sized = false,
      .needsTable = true,
      .plain = "virtual call storing one int",
  };
  static void Run(const Side&, LeanHost& host, unsigned i) {
    host.volume.callback->ChangeSubMute(static_cast<int>(i % kReportChannels),
                                        static_cast<ByteBool>((i / kReportChannels) & 1));
  }
};

// Calls visit(std::type_identity<Case>{}, channels) for every case and
// channel count, in the summary's order.
template <class Visit>
void ForEachCase(Visit&& visit) {
  visit(std::type_identity<CheckIdle>{}, kReportChannels);
  for (int channels : kChannelCounts) visit(std::type_identity<CheckChanged>{}, channels);
  for (int channels : kChannelCounts) visit(std::type_identity<InitCase>{}, channels);
  visit(std::type_identity<ReportVolume>{}, kReportChannels);
  visit(std::type_identity<ReportMute>{}, kReportChannels);
  visit(std::type_identity<ReportSubMute>{}, kReportChannels);
}

// "check_changed/256" for sized cases, "check_idle" for the others.
inline std::string CaseName(const CaseInfo& info, int channels) {
  return info.sized ? std::string(info.name) + "/" + std::to_string(channels) : info.name;
}

// "report + Check after it, 256 channels" for sized cases.
inline std::string CaseLabel(const CaseInfo& info, int channels) {
  return info.sized ? std::string(info.label) + ", " + std::to_string(channels) + " channels" : info.label;
}
