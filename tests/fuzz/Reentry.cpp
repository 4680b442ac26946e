#include "Reentry.h"

#include "Fail.h"

void Send(IChangeVolumeCallback& callback, const ChangeReport& report) {
  switch (report.change) {
    case Change::Volume: callback.ChangeVolume(report.index, report.arg); break;
    case Change::Mute: callback.ChangeMute(report.index, static_cast<ByteBool>(report.arg)); break;
    case Change::SubMute: callback.ChangeSubMute(report.index, static_cast<ByteBool>(report.arg)); break;
  }
}

void Hook(HostHooks& hooks, const std::vector<Reentry>& plan, std::function<VolChange*(std::size_t)> find) {
  for (const Reentry& r : plan) {
    hooks.Add(r.during, r.at, [r, find] {
      VolChange* table = find(r.table);
      if (r.report) {
        Send(*table, *r.report);
      } else {
        Expect(static_cast<IInterface*>(table)->Release() == 0, "Release did not answer 0");
      }
    });
  }
}

void Play(LevelModel& model, const std::vector<Reentry>& plan, HostCall call, long at) {
  for (const Reentry& r : plan) {
    if (r.during != call || r.at != at) continue;
    if (r.report) {
      model.Report(r.table, *r.report);
    } else {
      model.Release(r.table);
    }
  }
}
