#pragma once
// A host that calls back into the plug-in from inside one of its own calls:
// a Release or a change report on one table, a Check, or (during Init) an
// Init once more. The same plan is done on the real plug-in, through the
// host's hooks, and on the model, at the point of the model's walk through
// the calls. One thread only: the fuzzer's.
#include <cstddef>
#include <memory>
#include <optional>

#include "HostScript.h"
#include "LevelModel.h"
#include "host/IChangeVolumeCallback.h"

struct InitPlan;

struct Reentry {
  enum class Does { Report, Release, Check, Init };
  HostCall during;
  long at;  // as HostHooks::Add takes it
  Does does;
  // Report and Release: the table, in the order handed over; none for the
  // one the Init under way handed over.
  std::optional<std::size_t> table;
  ChangeReport report{};                 // Report
  std::size_t array = 0;                 // Check: the session's array, or none past the last
  std::shared_ptr<const InitPlan> init;  // Init
};

// Sends a report to a table as the host would.
void Send(IChangeVolumeCallback& callback, const ChangeReport& report);
