#pragma once
// What the plug-in should hold, worked out from the behaviour the host sees
// and apart from the plug-in's own code: every table made so far with its
// signed levels, its change flag and whether it was released, and which one
// Check reads.
#include <cstddef>
#include <optional>
#include <vector>

#include "FuzzHost.h"

enum class Change { Volume, Mute, SubMute };

// A change report as the host sends it: arg is the level or the mute byte.
struct ChangeReport {
  Change change;
  int index;
  int arg;
};

struct ModelTable {
  std::vector<int> levels;  // signed: negative while muted and the level is above zero
  bool changed = false;
  bool released = false;
  // The channels reports and copies reach: none after the release.
  std::size_t count() const { return released ? 0 : levels.size(); }
};

class LevelModel {
public:
  // A table of count channels that Init has just made, now the latest; its
  // levels are zero until Fill reaches them.
  std::size_t Begin(std::size_t count);
  // Init storing channel i of table t from the host's answers, unless the
  // table was released meanwhile.
  void Fill(std::size_t t, std::size_t i, const HostChannel& channel);

  // A report on table t; ignored outside the table and after its release.
  void Report(std::size_t t, const ChangeReport& report);
  void Release(std::size_t t) { tables_[t].released = true; }

  // Check, given an array or not: the table whose levels it begins to copy,
  // its flag now lowered, or null when Check answers false.
  const ModelTable* Check(bool withArray);

  const std::vector<ModelTable>& tables() const { return tables_; }
  std::optional<std::size_t> latest() const { return latest_; }

private:
  std::vector<ModelTable> tables_;
  std::optional<std::size_t> latest_;
};
