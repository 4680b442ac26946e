#pragma once
// A host that calls back into the plug-in from inside one of its own calls:
// a Release or a change report on one table. The same plan is done on the
// real tables, through the host's hooks, and on the model, at the point of
// the model's walk through the calls. [fuzzing thread]
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "HostHooks.h"
#include "LevelModel.h"
#include "level/VolChange.h"

struct Reentry {
  HostCall during;
  long at;                             // as HostHooks::Add takes it
  std::size_t table;                   // in the order Init made them
  std::optional<ChangeReport> report;  // none: a Release
};

// Sends a report to a table as the host would.
void Send(IChangeVolumeCallback& callback, const ChangeReport& report);

// Arms the hooks with the plan, each done on the table that find gives for
// its index when the host's call comes.
void Hook(HostHooks& hooks, const std::vector<Reentry>& plan, std::function<VolChange*(std::size_t)> find);

// Does on the model what the plan does from inside this call.
void Play(LevelModel& model, const std::vector<Reentry>& plan, HostCall call, long at);
