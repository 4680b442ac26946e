/*
 * Passes one report to the callback method for its kind, the index unchecked.
 */
#include "Reentry.h"

void Send(IChangeVolumeCallback& callback, const ChangeReport& report) {
  switch (report.change) {
    case Change::Volume: callback.ChangeVolume(report.index, report.arg); break;
    // PickReport draws arg as a ByteBool, so this narrowing loses nothing.
    case Change::Mute: callback.ChangeMute(report.index, static_cast<ByteBool>(report.arg)); break;
    case Change::SubMute: callback.ChangeSubMute(report.index, static_cast<ByteBool>(report.arg)); break;
  }
}
