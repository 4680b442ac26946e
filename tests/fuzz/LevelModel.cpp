#include "LevelModel.h"

#include <climits>

namespace {

// Negation as 32-bit two's-complement hardware does it: INT_MIN stays INT_MIN.
// The plug-in wraps there too, where the plain arithmetic would overflow.
int Negated(int v) { return v == INT_MIN ? INT_MIN : -v; }
int Magnitude(int v) { return v < 0 ? Negated(v) : v; }

// A message on the debug output: the mark (two code-page-932 bytes), the
// failed condition, the routine and the step, a line feed.
std::string Message(const char* condition, const char* where) {
  return std::string("\x81\xA1") + "ERROR - " + condition + " - " + where + "\n";
}

}  // namespace

// ---- Init ------------------------------------------------------------------

LevelModel::InitOutcome LevelModel::Init(const InitHost& host, ModelArray* array, const HostTurn& turn) {
  calls_.clear();
  array_ = array;
  turn_ = &turn;
  InitOutcome outcome;
  // Given no array, Init does nothing at all, not even look for the host.
  if (array != nullptr && LookUpHost(host, outcome.output) && FindInterfaces(host, outcome.output)) {
    const int count = AskChannelCount(host);
    // The table is made before the array is sized rather than after, so that
    // when it cannot be made Init returns here, the array, the latest table
    // and the host untouched.
    if (host.roomForTable) {
      SizeArray(count);
      const std::size_t t = CreateTable(count);
      // Here the plug-in also keeps its own module loaded from then on, once
      // per process: nothing this host can see.
      HandOverInterface();
      HandOverCallback();
      for (int i = 0; i < count; ++i) FillChannel(t, i, host.channels[static_cast<std::size_t>(i)]);
      outcome.made = t;
    }
  }
  // Return.
  array_ = nullptr;
  turn_ = nullptr;
  return outcome;
}

// Obtains the host interface: the already-loaded host library, its export,
// and the export called for the host interface; each failure writes its
// message and ends the lookup, and with it Init.
bool LevelModel::LookUpHost(const InitHost& host, std::string& output) {
  if (host.lookup == InitHost::Lookup::NoLibrary) {
    output = Message("hDLL==NULL", "GetOrvoIF GetModuleHandle");
    return false;
  }
  if (host.lookup == InitHost::Lookup::NoEntry) {
    output = Message("CreateInterface==NULL", "GetOrvoIF GetProcAddress");
    return false;
  }
  Ask(HostCall::Entry, 0);
  if (host.lookup == InitHost::Lookup::EntryAnswersNull) {
    output = Message("pGuid==NULL", "GetOrvoIF CreateInterface");
    return false;
  }
  return true;
}

// Asks the host interface first for the volume control, then for the
// registry.
bool LevelModel::FindInterfaces(const InitHost& host, std::string& output) {
  Ask(HostCall::FindVolumeControl, 0);
  Ask(HostCall::FindRegistry, 0);
  // Either one missing ends Init, once both were asked for, with a message in
  // the lookup's form naming the first one missing.
  if (!host.givesVolumeControl) {
    output = Message("pVolumeControl==NULL", "Init FindInterface");
    return false;
  }
  if (!host.givesRegistry) {
    output = Message("pRegistry==NULL", "Init FindInterface");
    return false;
  }
  return true;
}

// The count is the volume control's GetVolumeCount.
int LevelModel::AskChannelCount(const InitHost& host) {
  Ask(HostCall::GetVolumeCount, 0);
  // A negative count is taken as no channels: the array is sized to zero
  // elements and nothing is filled.
  return host.count < 0 ? 0 : host.count;
}

// The array's Alloc, given the count and 1; the host makes that many elements.
void LevelModel::SizeArray(int count) {
  Ask(HostCall::Alloc, count);
  array_->values.clear();
  for (int i = 0; i < count; ++i) array_->values.push_back(LeftoverElement(i));
}

// The table, now the latest, with a level array of count elements and its
// change flag lowered.
std::size_t LevelModel::CreateTable(int count) {
  ModelTable table;
  // The levels are zero rather than unset until the fill reaches them: a
  // report made before then starts from 0.
  table.levels.assign(static_cast<std::size_t>(count), 0);
  table.changed = false;
  tables_.push_back(std::move(table));
  latest_ = tables_.size() - 1;
  return *latest_;
}

// The table's IInterface part to the registry's AddInterface.
void LevelModel::HandOverInterface() { Ask(HostCall::AddInterface, 0); }

// The table, as its IChangeVolumeCallback part, to the volume control's
// SetChangeVolumeCallback: from inside this call on, the host may report.
void LevelModel::HandOverCallback() { Ask(HostCall::SetChangeVolumeCallback, 0); }

// Channel i, in turn.
void LevelModel::FillChannel(std::size_t t, int i, const HostChannel& channel) {
  const std::optional<std::size_t> element = GetElement(i);
  const int v = ReadLevel(i, channel);
  WriteElement(element, v);
  StoreLevel(t, i, v);
  if (AskMuted(i, channel)) MakeStoredMuted(t, i);
}

// The element pointer from the array's GetPtr(i): none where the host gives null.
std::optional<std::size_t> LevelModel::GetElement(int i) {
  Ask(HostCall::GetPtr, i);
  const auto at = static_cast<std::size_t>(i);
  if (i < 0 || at >= array_->values.size() || HiddenElement(array_->hole, i)) return std::nullopt;
  return at;
}

// The level v from GetVolume(i).
int LevelModel::ReadLevel(int i, const HostChannel& channel) {
  Ask(HostCall::GetVolume, i);
  return channel.level;
}

// v through the element pointer: the array gets the plain level, never
// negated for mute.
void LevelModel::WriteElement(std::optional<std::size_t> element, int v) {
  // An element pointer the host gives as null is skipped.
  if (!element) return;
  array_->values[*element] = v;
}

// v into the table's level i.
void LevelModel::StoreLevel(std::size_t t, int i, int v) {
  // Only while the table still has the channel: the host may have released
  // it from inside one of its calls.
  ModelTable& table = tables_[t];
  if (static_cast<std::size_t>(i) >= table.count()) return;
  table.levels[static_cast<std::size_t>(i)] = v;
}

// IsMute(i), or else IsSubMute(i): the second is not asked when the first is
// true.
bool LevelModel::AskMuted(int i, const HostChannel& channel) {
  Ask(HostCall::IsMute, i);
  if (channel.mute != 0) return true;
  Ask(HostCall::IsSubMute, i);
  return channel.subMute != 0;
}

// The table's level i, for a muted channel.
void LevelModel::MakeStoredMuted(std::size_t t, int i) {
  ModelTable& table = tables_[t];
  // Only while the table still has the channel, as when storing v.
  if (static_cast<std::size_t>(i) >= table.count()) return;
  int& stored = table.levels[static_cast<std::size_t>(i)];
  // Made negative in magnitude rather than negated: a report from inside
  // IsMute or IsSubMute may have changed the stored value since v, and one
  // that already made it negative must not be turned positive.
  stored = Negated(Magnitude(stored));
}

// ---- Check -----------------------------------------------------------------

bool LevelModel::Check(ModelArray* array, const HostTurn& turn) {
  calls_.clear();
  // With no table yet, false.
  if (!latest_) return false;
  ModelTable& table = tables_[*latest_];
  // No change since the last copy: false, and no call on the array.
  if (!table.changed) return false;
  // With no array, or no levels since Release: false, no call on the array,
  // and the change stays pending.
  if (array == nullptr || table.released) return false;
  // The flag is lowered before the copy rather than after it: a change
  // reported during the copy raises it again, and so reaches the array on
  // the next Check instead of being lost.
  table.changed = false;
  array_ = array;
  turn_ = &turn;
  // Element by element while i is below the array's GetSize, asked before
  // each element and after the last: the level i through GetPtr(i).
  for (std::size_t i = 0;; ++i) {
    Ask(HostCall::GetSize, array_->sizesAsked++);
    // The copy also stops at the table's channel count, where the plain step
    // is bounded by the array's size alone: an array larger than the table
    // keeps its further elements, and a Release from inside the array's calls
    // (which empties the table) ends the copy.
    if (i >= array_->values.size() || i >= table.count()) break;
    const std::optional<std::size_t> element = GetElement(static_cast<int>(i));
    // The level is read after GetPtr(i) returns, not before it is asked, so
    // a report or a Release from inside that GetPtr counts; the plain step
    // leaves the order open. An element pointer the host gives as null, and
    // any element once the table is released, is left alone.
    if (element && i < table.count()) array_->values[*element] = table.levels[i];
  }
  array_ = nullptr;
  turn_ = nullptr;
  // True.
  return true;
}

// ---- The level table's operations ------------------------------------------

void LevelModel::Report(std::size_t t, const ChangeReport& report) {
  ModelTable& table = tables_[t];
  // A report for an index outside the table, or after its release, is
  // ignored, and the flag left as it is.
  if (report.index < 0 || static_cast<std::size_t>(report.index) >= table.count()) return;
  const auto index = static_cast<std::size_t>(report.index);
  switch (report.change) {
    case Change::Volume: ChangeVolume(table, index, report.arg); break;
    case Change::Mute: ChangeMute(table, index, report.arg != 0); break;
    case Change::SubMute: ChangeSubMute(table, index, report.arg != 0); break;
  }
}

void LevelModel::ChangeVolume(ModelTable& table, std::size_t index, int volume) {
  int& stored = table.levels[index];
  // A negative stored value takes the new level negated; zero or positive
  // takes it as it is.
  stored = stored < 0 ? Negated(volume) : volume;
  table.changed = true;
}

void LevelModel::ChangeMute(ModelTable& table, std::size_t index, bool mute) {
  int& stored = table.levels[index];
  // Its absolute value, negated when muted.
  stored = Magnitude(stored);
  if (mute) stored = Negated(stored);
  table.changed = true;
}

void LevelModel::ChangeSubMute(ModelTable& table, std::size_t index, bool mute) {
  int& stored = table.levels[index];
  // The negative of its absolute value when muted; unchanged otherwise: this
  // flag can set the mute sign but never clears it. The flag is raised in
  // both cases.
  if (mute) stored = Negated(Magnitude(stored));
  table.changed = true;
}

// Frees the levels; the flag stays as it is and the table itself remains.
void LevelModel::Release(std::size_t t) { tables_[t].released = true; }

// ---- The host's view ---------------------------------------------------------

void LevelModel::Ask(HostCall call, long at) {
  Seen seen{call, at, -1, false, std::nullopt, std::nullopt};
  if (latest_) {
    const ModelTable& table = tables_[*latest_];
    seen.latest = static_cast<long>(*latest_);
    seen.changed = table.changed;
    if (AboutChannel(call) && at >= 0 && static_cast<std::size_t>(at) < table.count()) {
      seen.level = table.levels[static_cast<std::size_t>(at)];
    }
  }
  if (AboutChannel(call) && array_ != nullptr && at >= 0 &&
      static_cast<std::size_t>(at) < array_->values.size()) {
    seen.element = array_->values[static_cast<std::size_t>(at)];
  }
  calls_.push_back(seen);
  if (turn_ != nullptr && *turn_) (*turn_)(call, at);
}
