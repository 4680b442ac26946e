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

struct ModelTable {
  std::vector<int> levels;  // signed: negative while muted and the level is above zero
  bool changed = false;
  bool released = false;
};

class LevelModel {
public:
  // A table made by Init from the host's channels.
  void Made(const std::vector<HostChannel>& channels);

  // A report on table t; ignored outside the table and after its release.
  void Report(std::size_t t, Change change, int index, int arg);
  void Release(std::size_t t) { tables_[t].released = true; }

  // Check, given an array or not: the table whose levels it copies, its flag
  // now lowered, or null when Check answers false.
  const ModelTable* Check(bool withArray);

  const std::vector<ModelTable>& tables() const { return tables_; }
  std::optional<std::size_t> latest() const { return latest_; }

private:
  std::vector<ModelTable> tables_;
  std::optional<std::size_t> latest_;
};
