#pragma once
// A host that reports a change on a channel while it answers that channel's
// mute questions during Init's fill, and what the next Check must then
// deliver for the channel. The report reaches the table after the fill
// stored the channel's level, so it must be kept; a mute flag then set must
// leave it muted.
#include <vector>

#include "support/FakeHost.h"
#include "support/Reports.h"

// Levels 10, 40, 0, 25, 7: channel 1 muted through its first flag, channel 2
// muted at level 0, channel 3 muted through its second flag only.
inline std::vector<FakeChannel> FlagReportChannels() {
  return {{10, 0, 0}, {40, 1, 0}, {0, 1, 0}, {25, 0, 1}, {7, 0, 0}};
}

// What Check delivers for the five channels when no report comes.
inline std::vector<int> FlagReportLevels() { return {10, -40, 0, -25, 7}; }

struct FlagReportCase {
  const char* name;
  int channel;
  bool duringSubMute;  // reported while the host answers IsSubMute, else IsMute
  Report report;
  int arg;        // the level, or the mute byte
  int delivered;  // the channel's element after the next Check
};

inline constexpr FlagReportCase kFlagReportCases[] = {
    {"level during IsMute answering false", 0, false, Report::Volume, 60, 60},
    {"level during IsMute answering true", 1, false, Report::Volume, 61, -61},
    {"level during IsMute of a channel muted at 0", 2, false, Report::Volume, 62, -62},
    {"level during IsSubMute answering true", 3, true, Report::Volume, 63, -63},
    {"mute during IsMute answering false", 0, false, Report::Mute, 1, -10},
    {"mute during IsMute answering true stays muted", 1, false, Report::Mute, 1, -40},
    {"second flag during IsSubMute answering true stays muted", 3, true, Report::SubMute, 1, -25},
};

// Sends the case's report on callback.
inline void SendReport(const FlagReportCase& c, IChangeVolumeCallback* callback) {
  Send(callback, c.channel, {c.report, c.arg});
}

// The case's host: runs action from inside the named question about the
// case's channel, and from no other call.
inline void DuringFlagQuestion(FakeHost& host, const FlagReportCase& c, std::function<void()> action) {
  auto during = [channel = c.channel, action = std::move(action)](int index) {
    if (index == channel) action();
  };
  host.volume.onIsMute = c.duringSubMute ? std::function<void(int)>() : during;
  host.volume.onIsSubMute = c.duringSubMute ? std::function<void(int)>(during) : nullptr;
}

// The case's host: the report is sent from inside the named question.
inline void ReportDuringFlags(FakeHost& host, const FlagReportCase& c) {
  DuringFlagQuestion(host, c, [&host, c] { SendReport(c, host.volume.callback); });
}

// The five elements after the next Check.
inline std::vector<int> Delivered(const FlagReportCase& c) {
  std::vector<int> levels = FlagReportLevels();
  levels[static_cast<std::size_t>(c.channel)] = c.delivered;
  return levels;
}
