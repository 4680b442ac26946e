#pragma once
// The modules every benchmark program loads from beside itself and keeps for
// its life: the host library (with-entry/Kestrune), whose entry it routes to
// LeanHostEntry, and the baseline module (Baseline).
#include <string>

#include "Side.h"
#include "hostlib/HostLibrary.h"
#include "hostlib/Module.h"

class Modules {
public:
  Modules();
  Modules(const Modules&) = delete;
  Modules& operator=(const Modules&) = delete;

  // What could not be loaded or found, or empty when all is there.
  std::string missing() const;
  // The baseline's exports; null where missing. Its table's reports each
  // store one int and its fill stores plainly, or, with locked, its reports
  // each make one locked compare-and-swap and its fill one locked
  // instruction per store and per mark.
  Side baseline(bool locked = false) const;

private:
  HostLibrary host_;  // routes its entry back to nothing when it goes
  Module baseline_;
};
