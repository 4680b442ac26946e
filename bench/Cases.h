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
  // For a case held to the locked baseline (whose reports each make one
  // locked compare-and-swap, the least a report costs that no concurrent
  // report can undo, and whose fill makes one locked instruction per store
  // and per mark): what the plain baseline, whose every store is a plain
  // one, does; its ratio is printed beside, for the record. Null for the
  // other cases.
  const char* plain = nullptr;
  // For a report case: what the baseline whose reports make the same locked
  // compare-and-swap and then store a flag does, as every report must raise
  // the table's flag after its level; printed for the record, to tell what
  // the flag costs from what the rest of a report does. Null for the others.
  const char* flagged = nullptr;
  Muting muting = Muting::None;  // the host's channels, as every side's Init finds them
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

// Each iteration makes a table and frees it again, on a host with none, half
// or all of its channels muted.
template <Muting kMuting>
struct InitCase {
  static constexpr const char* kNames[] = {"init", "init_half_muted", "init_muted"};
  static constexpr const char* kLabels[] = {"Init (+ freeing its table), no channel muted",
                                            "Init (+ freeing its table), odd channels muted",
                                            "Init (+ freeing its table), every channel muted"};
  static constexpr CaseInfo kInfo{
      .name = kNames[static_cast<int>(kMuting)],
      .label = kLabels[static_cast<int>(kMuting)],
      .baseline = "Init's calls and allocations, xchg per store, lock cmpxchg per mark (+ the same frees)",
      .target = 1.2,
      .sized = true,
      .needsTable = false,
      .plain = "Init's calls and allocations, plain stores (+ the same frees)",
      .muting = kMuting,
  };
  static void Run(const Side& side, LeanHost& host, unsigned) {
    side.init(&host.array);
    FreeLatestTable(host);
  }
};

// One report per iteration on the table the host holds, as Init filled it
// from a host of kReportChannels channels at levels 0, 1, 2, ..., cycling
// through them.
struct ReportSpec {
  const char* name;
  const char* label;
  Muting muting;
  // Makes the report of iteration i on channel (i % kReportChannels).
  void (*report)(IChangeVolumeCallback& table, int channel, unsigned i);
};

template <const ReportSpec& kSpec>
struct ReportCase {
  static constexpr CaseInfo kInfo{
      .name = kSpec.name,
      .label = kSpec.label,
      .baseline = kLockedReport,
      .target = 1.3,
      .sized = false,
      .needsTable = true,
      .plain = "virtual call storing one int",
      .flagged = "virtual call doing one locked compare-and-swap of an int, then storing a flag byte",
      .muting = kSpec.muting,
  };
  static void Run(const Side&, LeanHost& host, unsigned i) {
    kSpec.report(*host.volume.callback, static_cast<int>(i % kReportChannels), i);
  }
};

// Reports that change the level: a new one on every call; mute and unmute
// in turn (the channel at level 0 takes no mute sign); the second flag off,
// then on, after which nothing clears it and every call finds the level as
// its rule leaves it.
inline constexpr ReportSpec kVolume{
    "change_volume", "ChangeVolume", Muting::None,
    [](IChangeVolumeCallback& t, int c, unsigned i) { t.ChangeVolume(c, static_cast<int>(i & 127)); }};
inline constexpr ReportSpec kMute{"change_mute", "ChangeMute", Muting::None,
                                  [](IChangeVolumeCallback& t, int c, unsigned i) {
                                    t.ChangeMute(c, static_cast<ByteBool>((i / kReportChannels) & 1));
                                  }};
inline constexpr ReportSpec kSubMute{"change_submute", "ChangeSubMute", Muting::None,
                                     [](IChangeVolumeCallback& t, int c, unsigned i) {
                                       t.ChangeSubMute(c, static_cast<ByteBool>((i / kReportChannels) & 1));
                                     }};
// Reports that change nothing, from the first call on: each leaves the level
// as it is and is still made.
inline constexpr ReportSpec kSameVolume{"change_volume_same",
                                        "ChangeVolume to the level it has (changes nothing)", Muting::None,
                                        [](IChangeVolumeCallback& t, int c, unsigned) {
                                          t.ChangeVolume(c, c);  // the lean host's level of channel c
                                        }};
inline constexpr ReportSpec kUnmuteUnmuted{
    "change_mute_0_unmuted", "ChangeMute(0) on an unmuted channel (changes nothing)", Muting::None,
    [](IChangeVolumeCallback& t, int c, unsigned) { t.ChangeMute(c, 0); }};
inline constexpr ReportSpec kMuteMuted{"change_mute_1_muted",
                                       "ChangeMute(1) on a muted channel (changes nothing)", Muting::All,
                                       [](IChangeVolumeCallback& t, int c, unsigned) { t.ChangeMute(c, 1); }};
inline constexpr ReportSpec kSubMuteOff{
    "change_submute_0", "ChangeSubMute(0) (changes nothing)", Muting::None,
    [](IChangeVolumeCallback& t, int c, unsigned) { t.ChangeSubMute(c, 0); }};
inline constexpr ReportSpec kSubMuteMuted{
    "change_submute_1_muted", "ChangeSubMute(1) on a muted channel (changes nothing)", Muting::All,
    [](IChangeVolumeCallback& t, int c, unsigned) { t.ChangeSubMute(c, 1); }};

// Calls visit(std::type_identity<Case>{}, channels) for every case and
// channel count, in the summary's order.
template <class Visit>
void ForEachCase(Visit&& visit) {
  visit(std::type_identity<CheckIdle>{}, kReportChannels);
  for (int channels : kChannelCounts) visit(std::type_identity<CheckChanged>{}, channels);
  for (int channels : kChannelCounts) visit(std::type_identity<InitCase<Muting::None>>{}, channels);
  for (int channels : kChannelCounts) visit(std::type_identity<InitCase<Muting::Half>>{}, channels);
  for (int channels : kChannelCounts) visit(std::type_identity<InitCase<Muting::All>>{}, channels);
  visit(std::type_identity<ReportCase<kVolume>>{}, kReportChannels);
  visit(std::type_identity<ReportCase<kMute>>{}, kReportChannels);
  visit(std::type_identity<ReportCase<kSubMute>>{}, kReportChannels);
  visit(std::type_identity<ReportCase<kSameVolume>>{}, kReportChannels);
  visit(std::type_identity<ReportCase<kUnmuteUnmuted>>{}, kReportChannels);
  visit(std::type_identity<ReportCase<kMuteMuted>>{}, kReportChannels);
  visit(std::type_identity<ReportCase<kSubMuteOff>>{}, kReportChannels);
  visit(std::type_identity<ReportCase<kSubMuteMuted>>{}, kReportChannels);
}

// "check_changed/256" for sized cases, "check_idle" for the others.
inline std::string CaseName(const CaseInfo& info, int channels) {
  return info.sized ? std::string(info.name) + "/" + std::to_string(channels) : info.name;
}

// "report + Check after it, 256 channels" for sized cases.
inline std::string CaseLabel(const CaseInfo& info, int channels) {
  return info.sized ? std::string(info.label) + ", " + std::to_string(channels) + " channels" : info.label;
}
