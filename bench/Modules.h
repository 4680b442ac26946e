#pragma once
// The modules every benchmark program loads from beside itself and keeps for
// its life: the host library (with-entry/Kestrune), whose entry it routes to
// LeanHostEntry, and the baseline module (Baseline).
#include <string>

#include "Module.h"
#include "Side.h"

class Modules {
public:
  Modules();
  // Routes the host library's entry back to nothing.
  ~Modules();
  Modules(const Modules&) = delete;
  Modules& operator=(const Modules&) = delete;

  // What could not be loaded or found, or empty when all is there.
  std::string missing() const;
  // The baseline's exports; null where missing.
  Side baseline() const;

private:
  void Route(bool on) const;
  Module host_;
  Module baseline_;
};
