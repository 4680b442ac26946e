#include "LevelModel.h"

#include <climits>

namespace {

// Negation as 32-bit two's-complement hardware does it: INT_MIN stays INT_MIN.
int Negated(int v) { return v == INT_MIN ? INT_MIN : -v; }
int Unsigned(int v) { return v < 0 ? Negated(v) : v; }

int Changed(int stored, Change change, int arg) {
  switch (change) {
    case Change::Volume: return stored < 0 ? Negated(arg) : arg;
    case Change::Mute: return arg != 0 ? Negated(Unsigned(stored)) : Unsigned(stored);
    case Change::SubMute: return arg != 0 ? Negated(Unsigned(stored)) : stored;
  }
  return stored;
}

}  // namespace

void LevelModel::Made(const std::vector<HostChannel>& channels) {
  ModelTable table;
  for (const HostChannel& c : channels) {
    table.levels.push_back(c.mute != 0 || c.subMute != 0 ? Negated(c.level) : c.level);
  }
  tables_.push_back(std::move(table));
  latest_ = tables_.size() - 1;
}

void LevelModel::Report(std::size_t t, Change change, int index, int arg) {
  ModelTable& table = tables_[t];
  if (table.released || index < 0 || static_cast<std::size_t>(index) >= table.levels.size()) return;
  int& level = table.levels[static_cast<std::size_t>(index)];
  level = Changed(level, change, arg);
  table.changed = true;
}

const ModelTable* LevelModel::Check(bool withArray) {
  if (!latest_) return nullptr;
  ModelTable& table = tables_[*latest_];
  if (!table.changed || !withArray || table.released) return nullptr;
  table.changed = false;
  return &table;
}
