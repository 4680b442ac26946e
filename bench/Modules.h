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
  // Which of the baseline's tables a side makes.
  enum class Kind {
    Plain,    // reports each store one int; the fill stores plainly
    Locked,   // reports each make one locked compare-and-swap; the fill one
              // locked instruction per store and per mark
    Flagged,  // as Locked, and each report then stores a flag
  };
  // The baseline's exports for that kind of table; null where missing.
  Side baseline(Kind kind = Kind::Plain) const;

private:
  HostLibrary host_;  // routes its entry back to nothing when it goes
  Module baseline_;
};
