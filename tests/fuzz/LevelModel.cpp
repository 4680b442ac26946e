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

std::size_t LevelModel::Begin(std::size_t count) {
  ModelTable table;
  table.levels.assign(count, 0);
  tables_.push_back(std::move(table));
  latest_ = tables_.size() - 1;
  return *latest_;
}

void LevelModel::Fill(std::size_t t, std::size_t i, const HostChannel& c) {
  ModelTable& table = tables_[t];
  if (i >= table.count()) return;
  table.levels[i] = c.mute != 0 || c.subMute != 0 ? Negated(c.level) : c.level;
}

void LevelModel::Report(std::size_t t, const ChangeReport& report) {
  ModelTable& table = tables_[t];
  if (report.index < 0 || static_cast<std::size_t>(report.index) >= table.count()) return;
  int& level = table.levels[static_cast<std::size_t>(report.index)];
  level = Changed(level, report.change, report.arg);
  table.changed = true;
}

const ModelTable* LevelModel::Check(bool withArray) {
  if (!latest_) return nullptr;
  ModelTable& table = tables_[*latest_];
  if (!table.changed || !withArray || table.released) return nullptr;
  table.changed = false;
  return &table;
}
