#include "LevelModel.h"

#include <algorithm>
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

std::optional<std::size_t> LevelModel::Init(const InitHost& host, ModelArray* array, const HostTurn& turn) {
  const Under outer = Enter(array, turn);
  filling_.emplace_back();
  if (host.allowance) allowance_ = *host.allowance;
  std::optional<std::size_t> made;
  // Given no array, Init does nothing at all, not even look for the host.
  if (array != nullptr && LookUpHost(host) && FindInterfaces(host)) {
    const int count = AskChannelCount(host);
    // The table is made before the array is sized rather than after, so that
    // when it cannot be made Init returns here, the array, what Check reads
    // and the host untouched.
    if (AllocateTable()) {
      SizeArray(count);
      BeginFill();
      // Here the plug-in also keeps its own module loaded from then on, once
      // per process: nothing this host can see.
      const std::size_t t = HandOverInterface(count);
      HandOverCallback();
      for (int i = 0; i < count; ++i) FillChannel(t, i, host.channels[static_cast<std::size_t>(i)]);
      EndFill();
      made = t;
    }
  }
  // Return.
  filling_.pop_back();
  Leave(outer);
  return made;
}

LevelModel::Under LevelModel::Enter(ModelArray* array, const HostTurn& turn) {
  if (depth_++ == 0) {
    calls_.clear();
    output_.clear();
  }
  const Under outer{array_, turn_};
  array_ = array;
  turn_ = &turn;
  return outer;
}

void LevelModel::Leave(const Under& outer) {
  array_ = outer.array;
  turn_ = outer.turn;
  --depth_;
}

// Obtains the host interface: the already-loaded host library, its export,
// and the export called for the host interface; each failure writes its
// message and ends the lookup, and with it Init.
bool LevelModel::LookUpHost(const InitHost& host) {
  if (host.lookup == InitHost::Lookup::NoLibrary) {
    output_ += Message("hDLL==NULL", "GetOrvoIF GetModuleHandle");
    return false;
  }
  if (host.lookup == InitHost::Lookup::NoEntry) {
    output_ += Message("CreateInterface==NULL", "GetOrvoIF GetProcAddress");
    return false;
  }
  Ask(HostCall::Entry, 0);
  if (host.lookup == InitHost::Lookup::EntryAnswersNull) {
    output_ += Message("pGuid==NULL", "GetOrvoIF CreateInterface");
    return false;
  }
  return true;
}

// Asks the host interface first for the volume control, then for the
// registry.
bool LevelModel::FindInterfaces(const InitHost& host) {
  Ask(HostCall::FindVolumeControl, 0);
  Ask(HostCall::FindRegistry, 0);
  // Either one missing ends Init, once both were asked for, with a message in
  // the lookup's form naming the first one missing.
  if (!host.givesVolumeControl) {
    output_ += Message("pVolumeControl==NULL", "Init FindInterface");
    return false;
  }
  if (!host.givesRegistry) {
    output_ += Message("pRegistry==NULL", "Init FindInterface");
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

// Whether the table's memory can be had. The plug-in's own choice: two
// blocks, its level array and the object, both asked for even when the
// first is refused, so a host letting one more allocation succeed has it
// spent and the table still not made.
bool LevelModel::AllocateTable() {
  constexpr int kBlocks = 2;
  const bool room = allowance_ < 0 || allowance_ >= kBlocks;
  if (allowance_ > 0) allowance_ = std::max(allowance_ - kBlocks, 0);
  return room;
}

// The array's Alloc, given the count and 1; the host makes that many elements.
void LevelModel::SizeArray(int count) {
  Ask(HostCall::Alloc, count);
  array_->values.clear();
  for (int i = 0; i < count; ++i) array_->values.push_back(LeftoverElement(i));
}

// From here to the end of the fill, and of every fill of an Init called from
// inside the host's calls during it, Check reads no table: a Check then
// answers false and leaves everything alone. A fill that a Check already
// noted stays noted, so the table published at the end is delivered.
void LevelModel::BeginFill() {
  ++fillsOpen_;
  if (reads_ != Reads::NotedFill) reads_ = Reads::Fill;
}

// The table's IInterface part to the registry's AddInterface. The table,
// with a level array of count elements and its change flag lowered, is the
// host's from this call on: counted from here.
std::size_t LevelModel::HandOverInterface(int count) {
  ModelTable table;
  // The levels are zero rather than unset until the fill reaches them: a
  // report made before then starts from 0.
  table.levels.assign(static_cast<std::size_t>(count), 0);
  table.changed = false;
  tables_.push_back(std::move(table));
  const std::size_t t = tables_.size() - 1;
  filling_.back() = t;
  Ask(HostCall::AddInterface, 0);
  return t;
}

// The table, as its IChangeVolumeCallback part, to the volume control's
// SetChangeVolumeCallback: from inside this call on, the host may report.
void LevelModel::HandOverCallback() { Ask(HostCall::SetChangeVolumeCallback, 0); }

// When no other fill is under way, the table of the Init that began last
// (the last handed over: each Init hands its table over after its fill
// begins) becomes the one Check reads, its flag raised first when a Check ran
// during any of the fills, so that the first Check after the outermost Init
// delivers it.
void LevelModel::EndFill() {
  if (--fillsOpen_ > 0) return;
  const std::size_t last = tables_.size() - 1;
  if (reads_ == Reads::NotedFill) tables_[last].changed = true;
  reads_ = Reads::Table;
  readsTable_ = last;
}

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
  const Under outer = Enter(array, turn);
  const bool answer = CheckSteps();
  Leave(outer);
  return answer;
}

bool LevelModel::CheckSteps() {
  switch (reads_) {
    // With no table yet, false.
    case Reads::Nothing: return false;
    // During a fill: false, and the array left alone; the fill is noted, so
    // that its table's flag is raised when it is published. The plug-in's
    // own choice: noted with no array too, the fill found before the array.
    case Reads::Fill: reads_ = Reads::NotedFill; return false;
    // Once noted, the stand-in's flag is lowered: false at the no-change
    // test (see Ask).
    case Reads::NotedFill: return false;
    case Reads::Table: break;
  }
  ModelTable& table = tables_[readsTable_];
  // No change since the last copy: false, and no call on the array.
  if (!table.changed) return false;
  // With no array, or no levels since Release: false, no call on the array,
  // and the change stays pending.
  if (array_ == nullptr || table.released) return false;
  // The flag is lowered before the copy rather than after it: a change
  // reported during the copy raises it again, and so reaches the array on
  // the next Check instead of being lost.
  table.changed = false;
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
  // True.
  return true;
}

std::optional<std::size_t> LevelModel::latest() const {
  if (reads_ != Reads::Table) return std::nullopt;
  return readsTable_;
}

std::optional<std::size_t> LevelModel::filling() const {
  if (filling_.empty()) return std::nullopt;
  return filling_.back();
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
  const auto channel = static_cast<std::size_t>(at);
  const bool aboutChannel = AboutChannel(call) && at >= 0;
  Seen seen{.call = call, .at = at};
  switch (reads_) {
    case Reads::Nothing: break;
    case Reads::Table: {
      const ModelTable& table = tables_[readsTable_];
      seen.latest = static_cast<long>(readsTable_);
      seen.changed = table.changed;
      if (aboutChannel && channel < table.count()) seen.level = table.levels[channel];
      break;
    }
    // The plug-in's own choice: the stand-in's flag is raised until a Check
    // notes the fill and lowered from then on, so that a Check during the
    // fill goes past the no-change test once and stops at it after.
    case Reads::Fill:
    case Reads::NotedFill:
      seen.latest = kFillUnderway;
      seen.changed = reads_ == Reads::Fill;
      break;
  }
  if (const std::optional<std::size_t> t = filling()) {
    const ModelTable& table = tables_[*t];
    seen.filling = static_cast<long>(*t);
    seen.fillingChanged = table.changed;
    if (aboutChannel && channel < table.count()) seen.fillingLevel = table.levels[channel];
  }
  if (aboutChannel && array_ != nullptr && channel < array_->values.size()) {
    seen.element = array_->values[channel];
  }
  calls_.push_back(seen);
  if (turn_ != nullptr && *turn_) (*turn_)(call, at);
}
