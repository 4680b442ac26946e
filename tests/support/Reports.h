#pragma once
// One change report as the tests describe it: sent to a table, or applied to
// the tests' own model of the channel.
#include <iterator>
#include <ostream>

#include "host/IChangeVolumeCallback.h"
#include "support/ChannelModel.h"

enum class Report { Volume, Mute, SubMute };
// How many kinds of report there are: a test that picks one picks among
// these (ReportKind), and the names below hold one each.
inline constexpr unsigned kReportKinds = 3;
static_assert(static_cast<unsigned>(Report::SubMute) + 1 == kReportKinds, "the last kind ends the count");

// The kind numbered n, counted round the kinds.
constexpr Report ReportKind(unsigned n) { return static_cast<Report>(n % kReportKinds); }

struct Change {
  Report report;
  int arg;  // the level, or the mute byte as the host sends it
};

inline void Send(IChangeVolumeCallback* table, int channel, Change c) {
  switch (c.report) {
    case Report::Volume: table->ChangeVolume(channel, c.arg); break;
    case Report::Mute: table->ChangeMute(channel, static_cast<ByteBool>(c.arg)); break;
    case Report::SubMute: table->ChangeSubMute(channel, static_cast<ByteBool>(c.arg)); break;
  }
}

inline void Apply(ChannelModel& model, Change c) {
  switch (c.report) {
    case Report::Volume: model.Volume(c.arg); break;
    case Report::Mute: model.Mute(static_cast<ByteBool>(c.arg)); break;
    case Report::SubMute: model.SubMute(static_cast<ByteBool>(c.arg)); break;
  }
}

// The report as the host calls it, e.g. "ChangeMute(1)".
inline std::ostream& operator<<(std::ostream& os, Change c) {
  static constexpr const char* names[] = {"ChangeVolume", "ChangeMute", "ChangeSubMute"};
  static_assert(std::size(names) == kReportKinds, "a name for each kind");
  return os << names[static_cast<int>(c.report)] << "(" << c.arg << ")";
}
