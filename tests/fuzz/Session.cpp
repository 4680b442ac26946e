#include "Session.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "DebugOutput.h"
#include "Fail.h"
#include "hostlib/HostLibrary.h"
#include "plugin/LatestTable.h"
#include "plugin/exports.h"
#include "support/FailingAlloc.h"

namespace {

// The most allocations an Init's host lets succeed when it lets too few:
// enough for the table, whose two blocks are asked for together.
constexpr int kMostAllocationsAllowed = 2;

enum class Library { None, WithoutEntry, WithEntry };

// Loads or unloads the host library so that the plug-in's lookup finds the
// one wanted, or none. Kept from one input to the next, since loading costs
// more than most runs.
void UseLibrary(Library wanted) {
  static std::unique_ptr<HostLibrary> loaded;
  static Library current = Library::None;
  if (wanted == current) return;
  loaded.reset();
  current = Library::None;
  if (wanted == Library::None) return;
  loaded = std::make_unique<HostLibrary>(wanted == Library::WithEntry ? HostLibrary::Kind::WithEntry
                                                                      : HostLibrary::Kind::WithoutEntry);
  if (!loaded->loaded()) Fail("no host library in with-entry/ or without-entry/ beside the fuzzer");
  loaded->Install(&FuzzHost::Entry);
  current = wanted;
}

const char* Name(HostCall call) {
  switch (call) {
    case HostCall::AddInterface: return "AddInterface";
    case HostCall::SetChangeVolumeCallback: return "SetChangeVolumeCallback";
    case HostCall::GetPtr: return "GetPtr";
    case HostCall::GetVolume: return "GetVolume";
    case HostCall::IsMute: return "IsMute";
    case HostCall::IsSubMute: return "IsSubMute";
    case HostCall::GetSize: return "GetSize";
    case HostCall::Entry: return "GetInterface";
    case HostCall::FindVolumeControl: return "FindInterface(volume control)";
    case HostCall::FindRegistry: return "FindInterface(registry)";
    case HostCall::GetVolumeCount: return "GetVolumeCount";
    case HostCall::Alloc: return "Alloc";
  }
  return "?";
}

std::string Shown(const std::optional<int>& v) { return v ? std::to_string(*v) : "none"; }

std::string Table(long t) {
  return t == kFillUnderway ? std::string("a stand-in (fill under way)") : "table " + std::to_string(t);
}

// A call on the host and what the host saw at it, for a message.
std::string Describe(const Seen& s) {
  return std::string(Name(s.call)) + " at " + std::to_string(s.at) + " [latest " + Table(s.latest) +
         ", its flag " + (s.changed ? "raised" : "lowered") + ", its level " + Shown(s.level) + "; filling " +
         Table(s.filling) + ", its flag " + (s.fillingChanged ? "raised" : "lowered") + ", its level " +
         Shown(s.fillingLevel) + "; the element " + Shown(s.element) + "]";
}

// Host levels from a seed: mostly small, often at the ends of int, sometimes
// negative (which the host should never send); mute bytes of any value.
std::vector<HostChannel> MakeChannels(int count, std::uint32_t seed) {
  std::minstd_rand random(seed);
  std::vector<HostChannel> channels(static_cast<std::size_t>(std::max(count, 0)));
  for (HostChannel& c : channels) {
    switch (random() % 8) {
      case 0: c.level = 0; break;
      case 1: c.level = INT_MAX; break;
      case 2: c.level = INT_MIN; break;
      case 3: c.level = -1 - static_cast<int>(random() % 100); break;
      case 4: {  // any 32 bits: 31 from one draw, the lowest from another
        const auto high = static_cast<std::uint32_t>(random()) << 1;
        c.level = static_cast<int>(high | (random() & 1u));
        break;
      }
      default: c.level = static_cast<int>(random() % 101); break;
    }
    c.mute = random() % 2 != 0 ? static_cast<ByteBool>(random()) : 0;
    c.subMute = random() % 2 != 0 ? static_cast<ByteBool>(random()) : 0;
  }
  return channels;
}

}  // namespace

Session::Session(FuzzedDataProvider& input) : input_(input) {
  g_pVolChange = nullptr;
  for (Array& array : arrays_) array.real.hooks = &hooks_;
}

Session::~Session() {
  for (const Table& table : tables_) {
    table.asInterface->Release();
    std::free(table.object);
  }
  g_pVolChange = nullptr;
}

void Session::Run() {
  for (int n = 0; n < kMaxOperations && input_.remaining_bytes() > 0; ++n) {
    switch (input_.ConsumeIntegralInRange(0, 8)) {
      case 0: Start(); break;
      case 1:
      case 2: Report(); break;
      case 3: AddRef(); break;
      case 4: Release(); break;
      case 5:
      case 6: Poll(false); break;
      case 7: Reshape(); break;
      default: Poll(true); break;
    }
    ExpectArraysAndLatest();
  }
  for (std::size_t t = 0; t < tables_.size(); ++t) ExpectTable(t);
}

void Session::Start() {
  const InitPlan plan = PickInit(false);
  realAnswers_.clear();
  modelAnswers_.clear();
  realMade_.clear();
  modelMade_.clear();
  std::vector<Seen> calls;
  WatchCalls(calls);
  std::string output;
  {
    DebugOutput capture;
    RealInit(plan);
    FailAllocationsAfter(-1);
    output = capture.Bytes();
  }
  hooks_.Clear();

  // The model's Init, what the host did from inside its calls done at the
  // same calls: the same calls on the host, in the same order, each seeing
  // the same, and the same debug output. The calls are all of them, from the
  // entry to the last IsSubMute, those of the Inits and Checks the host made
  // from inside them included, so a failed Init, or one without an array,
  // is shown to have asked and handed over nothing more than the model's;
  // that it left the latest table alone is checked after each operation.
  ModelInit(plan);
  ExpectCalls("Init", calls);
  Expect(output == model_.output(), "Init's debug output is not the model's");
  ExpectNested();
  ExpectTouched();
}

void Session::RealInit(const InitPlan& plan) {
  Array* array = ArrayAt(plan.array);
  // A host of this call alone, destroyed after it: the plug-in must keep no
  // pointer to it.
  auto host = std::make_unique<FuzzHost>();
  host->volume.Serve(plan.count, plan.channels);
  host->hooks = &hooks_;
  host->volume.hooks = &hooks_;
  host->registry.hooks = &hooks_;
  host->entryAnswers = plan.fault != Fault::EntryAnswersNull;
  host->giveVolume = plan.fault != Fault::NoVolumeControl && plan.fault != Fault::NoInterfaces;
  host->giveRegistry = plan.fault != Fault::NoRegistry && plan.fault != Fault::NoInterfaces;
  // Nested, the Init it interrupts has already passed its lookup.
  UseLibrary(plan.fault == Fault::NoLibrary ? Library::None
             : plan.fault == Fault::NoEntry ? Library::WithoutEntry
                                            : Library::WithEntry);
  FuzzHost* outer = nullptr;
  for (const Frame& f : frames_)
    if (f.host != nullptr) outer = f.host;

  hooks_.Nest();
  Arm(plan.reentries);
  frames_.push_back({array != nullptr ? &array->real : nullptr, host.get(), std::nullopt});
  std::optional<int> outerScribble;
  if (array != nullptr) {
    outerScribble = array->real.scribble;
    array->real.scribble = plan.scribble;
  }
  FuzzHost::Install(host.get());
  if (plan.allowance) FailAllocationsAfter(*plan.allowance);
  Init(array != nullptr ? &array->real : nullptr);
  FuzzHost::Install(outer);
  if (array != nullptr) array->real.scribble = outerScribble;
  const Frame done = frames_.back();
  frames_.pop_back();
  hooks_.Unnest();

  // What the calls do not show: the table handed over is the volume
  // control's callback too, and the array was given one dimension.
  realMade_.push_back(done.table);
  if (!done.table) return;
  Expect(host->volume.callback == tables_[*done.table].asCallback,
         "the volume control did not get the new table as its callback");
  Expect(array->real.allocDims == 1, "Init did not size the array with one dimension");
}

void Session::ModelInit(const InitPlan& plan) {
  // The same host as the model takes it.
  InitHost answers;
  answers.lookup = plan.fault == Fault::NoLibrary          ? InitHost::Lookup::NoLibrary
                   : plan.fault == Fault::NoEntry          ? InitHost::Lookup::NoEntry
                   : plan.fault == Fault::EntryAnswersNull ? InitHost::Lookup::EntryAnswersNull
                                                           : InitHost::Lookup::Found;
  answers.givesVolumeControl = plan.fault != Fault::NoVolumeControl && plan.fault != Fault::NoInterfaces;
  answers.givesRegistry = plan.fault != Fault::NoRegistry && plan.fault != Fault::NoInterfaces;
  answers.count = plan.count;
  answers.channels = plan.channels;
  answers.allowance = plan.allowance;
  Array* array = ArrayAt(plan.array);
  modelMade_.push_back(
      model_.Init(answers, array != nullptr ? &array->model : nullptr,
                  [this, &plan](HostCall call, long at) { Replay(plan.reentries, call, at); }));
}

bool Session::RealCheck(std::size_t k) {
  Array* array = ArrayAt(k);
  frames_.push_back({array != nullptr ? &array->real : nullptr, nullptr, std::nullopt});
  hooks_.Nest();
  const bool answer = Check(array != nullptr ? &array->real : nullptr);
  hooks_.Unnest();
  frames_.pop_back();
  return answer;
}

void Session::Arm(const std::vector<Reentry>& reentries) {
  for (const Reentry& r : reentries) hooks_.Add(r.during, r.at, [this, &r] { Act(r); });
}

void Session::Act(const Reentry& r) {
  switch (r.does) {
    case Reentry::Does::Report: Send(*tables_[RealTarget(r)].asCallback, r.report); break;
    case Reentry::Does::Release:
      Expect(tables_[RealTarget(r)].asInterface->Release() == 0, "Release did not answer 0");
      break;
    case Reentry::Does::Check: realAnswers_.push_back(RealCheck(r.array)); break;
    case Reentry::Does::Init: RealInit(*r.init); break;
  }
}

void Session::Replay(const std::vector<Reentry>& reentries, HostCall call, long at) {
  for (const Reentry& r : reentries) {
    if (r.during != call || r.at != at) continue;
    switch (r.does) {
      case Reentry::Does::Report: model_.Report(ModelTarget(r), r.report); break;
      case Reentry::Does::Release: model_.Release(ModelTarget(r)); break;
      case Reentry::Does::Check: {
        Array* array = ArrayAt(r.array);
        modelAnswers_.push_back(model_.Check(array != nullptr ? &array->model : nullptr, HostTurn{}));
        break;
      }
      case Reentry::Does::Init: ModelInit(*r.init); break;
    }
  }
}

std::size_t Session::RealTarget(const Reentry& r) {
  std::optional<std::size_t> t = r.table;
  if (!t) {
    for (const Frame& f : frames_)
      if (f.host != nullptr) t = f.table;
  }
  if (!t) Fail("the host called back before it was given a table");
  touched_.insert(*t);
  return *t;
}

std::size_t Session::ModelTarget(const Reentry& r) const {
  const std::optional<std::size_t> t = r.table ? r.table : model_.filling();
  if (!t) Fail("the model's host called back before it was given a table");
  return *t;
}

void Session::Report() {
  if (tables_.empty()) return;
  const std::size_t t = PickTable();
  const ChangeReport report = PickReport(static_cast<int>(model_.tables()[t].levels.size()));
  Send(*tables_[t].asCallback, report);
  model_.Report(t, report);
  ExpectTable(t);
}

void Session::AddRef() {
  if (tables_.empty()) return;
  const std::size_t t = PickTable();
  Expect(tables_[t].asInterface->AddRef() == 1, "AddRef did not answer 1");
  ExpectTable(t);
}

void Session::Release() {
  if (tables_.empty()) return;
  const std::size_t t = PickTable();
  Expect(tables_[t].asInterface->Release() == 0, "Release did not answer 0");
  model_.Release(t);
  ExpectTable(t);
}

void Session::Poll(bool reentering) {
  const std::size_t k = PickArray();
  Array* array = ArrayAt(k);
  const long sizesBefore = array != nullptr ? array->real.sizes : 0;
  const std::vector<Reentry> reentries =
      reentering && !tables_.empty() ? PickCheckReentries(sizesBefore) : std::vector<Reentry>{};
  Arm(reentries);
  std::vector<Seen> calls;
  WatchCalls(calls);
  frames_.push_back({array != nullptr ? &array->real : nullptr, nullptr, std::nullopt});
  const bool answer = Check(array != nullptr ? &array->real : nullptr);
  frames_.pop_back();
  hooks_.Clear();

  // The model's Check, what the array did from inside its calls done at the
  // same calls: the same answer, and the same calls seeing the same (none
  // when it answers false).
  const bool expected =
      model_.Check(array != nullptr ? &array->model : nullptr,
                   [this, &reentries](HostCall call, long at) { Replay(reentries, call, at); });
  Expect(answer == expected, expected ? "Check answered false" : "Check answered true");
  ExpectCalls("Check", calls);
  if (model_.latest()) touched_.insert(*model_.latest());
  ExpectTouched();
}

void Session::Reshape() {
  Array& array = arrays_[input_.ConsumeIntegralInRange<std::size_t>(0, kArrays - 1)];
  const int size = input_.ConsumeIntegralInRange(0, 320);
  array.real.hole = input_.ConsumeIntegralInRange(0, 4);
  array.real.values.clear();
  for (int i = 0; i < size; ++i) array.real.values.push_back(LeftoverElement(i));
  array.model.values = array.real.values;
  array.model.hole = array.real.hole;
}

// What the host does wrong, its channels, the array Init is given, and what
// the host does from inside its calls. Nested, the Init is one the host
// makes from inside its calls during another.
InitPlan Session::PickInit(bool nested) {
  InitPlan plan;
  const auto faultByte = input_.ConsumeIntegral<std::uint8_t>();
  plan.fault = faultByte < 128 ? Fault::None : static_cast<Fault>(1 + (faultByte - 128) % 7);
  switch (input_.ConsumeIntegralInRange(0, 7)) {
    case 5: plan.count = input_.ConsumeIntegralInRange(17, 300); break;
    case 6: plan.count = -1 - input_.ConsumeIntegralInRange(0, 3); break;
    case 7: plan.count = input_.ConsumeBool() ? INT_MIN : input_.ConsumeIntegralInRange(INT_MIN, -5); break;
    default: plan.count = input_.ConsumeIntegralInRange(0, 16); break;
  }
  // 64 to 127: a host that calls back into the plug-in from inside its calls
  // (bits 0 and 1: how often, with reports and Releases from inside the
  // handovers and a channel's calls; bit 4 instead: a Check or, but nested,
  // another Init too, from inside any of Init's calls but the entry, as
  // often as the input says), writes through Alloc's dims (bit 2), and whose
  // channels are spelled out by the input instead of drawn from a seed (bit
  // 3).
  const bool reentrant = faultByte >= 64 && faultByte < 128;
  plan.channels = reentrant && (faultByte & 8) != 0
                      ? PickChannels(plan.count)
                      : MakeChannels(plan.count, input_.ConsumeIntegral<std::uint32_t>());
  const int allowed =
      plan.fault == Fault::OutOfMemory ? input_.ConsumeIntegralInRange(0, kMostAllocationsAllowed) : -1;
  // Nested, an Init without that fault leaves the allocations as the Init it
  // interrupts has them.
  if (!nested || plan.fault == Fault::OutOfMemory) plan.allowance = allowed;
  plan.array = PickArray();
  const int size = std::max(plan.count, 0);
  if (reentrant) {
    if ((faultByte & 4) != 0) plan.scribble = input_.ConsumeIntegral<int>();
    plan.reentries = (faultByte & 16) != 0 ? PickReentriesAnywhere(size, plan.array, nested)
                                           : PickInitReentries(faultByte & 3, size);
  }
  return plan;
}

std::size_t Session::PickArray() { return input_.ConsumeIntegralInRange<std::size_t>(0, kArrays); }

std::size_t Session::PickTable() { return input_.ConsumeIntegralInRange<std::size_t>(0, tables_.size() - 1); }

// Mostly a channel of the table, else one just outside it or far away.
int Session::PickIndex(int count) {
  switch (input_.ConsumeIntegralInRange(0, 7)) {
    case 5: return input_.ConsumeBool() ? -1 : INT_MIN;
    case 6: return count + input_.ConsumeIntegralInRange(0, 1);
    case 7: return input_.ConsumeBool() ? INT_MAX : input_.ConsumeIntegral<int>();
    default: return count > 0 ? input_.ConsumeIntegralInRange(0, count - 1) : 0;
  }
}

// The host's call inside which Init's host calls back on the table it was
// given: a handover, or one of the calls about a channel (mostly one of the
// table's).
std::vector<Reentry> Session::PickInitReentries(int n, int count) {
  std::vector<Reentry> reentries;
  for (int k = 0; k < n; ++k) {
    const auto during = static_cast<HostCall>(input_.ConsumeIntegralInRange(0, 5));
    const long at = during == HostCall::AddInterface || during == HostCall::SetChangeVolumeCallback
                        ? 0
                        : PickIndex(count);
    reentries.push_back(PickReentry(during, at, std::nullopt, count));
  }
  return reentries;
}

// One to six calls back from inside any of Init's calls but the entry, each
// a Check with one of the arrays (the one Init was given, another, or none),
// a second Init (not from inside a nested one), or a report or Release: on
// the table Init handed over, once it has, or on an earlier one. A nested
// Init called from inside GetVolume gets another array than this Init's,
// since the host must not reshape an array while the plug-in holds a pointer
// into it.
std::vector<Reentry> Session::PickReentriesAnywhere(int count, std::size_t array, bool nested) {
  std::vector<Reentry> reentries;
  for (int k = input_.ConsumeIntegralInRange(1, 6); k > 0; --k) {
    const HostCall during = kCallsBackDuringInit[input_.ConsumeIntegralInRange<std::size_t>(
        0, std::size(kCallsBackDuringInit) - 1)];
    const long at = AboutChannel(during) ? PickIndex(count) : during == HostCall::Alloc ? count : 0;
    Reentry r{.during = during, .at = at, .does = Reentry::Does::Check};
    switch (input_.ConsumeIntegralInRange(0, 3)) {
      case 0: r.array = PickArray(); break;
      case 1:
        if (nested) {
          r.array = PickArray();
        } else {
          InitPlan inner = PickInit(true);
          if (during == HostCall::GetVolume && inner.array == array) inner.array = (array + 1) % kArrays;
          r.does = Reentry::Does::Init;
          r.init = std::make_shared<const InitPlan>(std::move(inner));
        }
        break;
      default: {
        const bool own = AfterHandover(during) && (tables_.empty() || input_.ConsumeBool());
        if (own) {
          r = PickReentry(during, at, std::nullopt, count);
        } else if (!tables_.empty()) {
          const std::size_t t = PickTable();
          r = PickReentry(during, at, t, static_cast<int>(model_.tables()[t].levels.size()));
        } else {
          r.array = PickArray();  // no table to call back into yet: a Check
        }
        break;
      }
    }
    reentries.push_back(std::move(r));
  }
  return reentries;
}

// One or two calls back from inside the array's calls during Check: GetPtr
// of an element, or the GetSize asked before an element (or after the last),
// counted from sizesBefore, the array's GetSize calls so far.
std::vector<Reentry> Session::PickCheckReentries(long sizesBefore) {
  const auto latest = model_.latest();
  const int count = latest ? static_cast<int>(model_.tables()[*latest].levels.size()) : 0;
  std::vector<Reentry> reentries;
  for (int k = input_.ConsumeIntegralInRange(1, 2); k > 0; --k) {
    const bool ptr = input_.ConsumeBool();
    const int element = PickIndex(count);
    const std::size_t t = PickTable();
    reentries.push_back(PickReentry(ptr ? HostCall::GetPtr : HostCall::GetSize,
                                    ptr ? element : sizesBefore + element, t,
                                    static_cast<int>(model_.tables()[t].levels.size())));
  }
  return reentries;
}

// A Release of table t (none: the one the Init under way handed over), or a
// report on it for a table of count channels.
Reentry Session::PickReentry(HostCall during, long at, std::optional<std::size_t> t, int count) {
  if (input_.ConsumeBool()) return {.during = during, .at = at, .does = Reentry::Does::Release, .table = t};
  return {.during = during, .at = at, .does = Reentry::Does::Report, .table = t, .report = PickReport(count)};
}

ChangeReport Session::PickReport(int count) {
  const int index = PickIndex(count);
  const auto kind = static_cast<Change>(input_.ConsumeIntegralInRange(0, kChangeKinds - 1));
  switch (kind) {
    case Change::Volume: return {Change::Volume, index, PickLevel()};
    case Change::Mute: return {Change::Mute, index, input_.ConsumeIntegral<ByteBool>()};
    case Change::SubMute: return {Change::SubMute, index, input_.ConsumeIntegral<ByteBool>()};
  }
  Fail("a kind of report the fuzz host does not know: " + std::to_string(static_cast<int>(kind)));
}

// Each channel's level and its two mute bytes, as the input spells them.
std::vector<HostChannel> Session::PickChannels(int count) {
  std::vector<HostChannel> channels(static_cast<std::size_t>(std::max(count, 0)));
  for (HostChannel& c : channels) {
    c.level = PickLevel();
    c.mute = input_.ConsumeIntegral<std::uint8_t>();
    c.subMute = input_.ConsumeIntegral<std::uint8_t>();
  }
  return channels;
}

int Session::PickLevel() {
  switch (input_.ConsumeIntegralInRange(0, 5)) {
    case 0: return 0;
    case 1: return INT_MAX;
    case 2: return INT_MIN;
    case 3: return input_.ConsumeIntegral<int>();
    default: return input_.ConsumeIntegralInRange(0, 100);
  }
}

void Session::ExpectTable(std::size_t t) const {
  const ModelTable& model = model_.tables()[t];
  const VolChange& real = *tables_[t].object;
  Expect(real.bChange == model.changed,
         model.changed ? "a table's flag is lowered" : "a table's flag is raised");
  if (model.released) {
    Expect(real.pVolume == nullptr, "a released table still has levels");
    return;
  }
  Expect(real.nCount == static_cast<int>(model.levels.size()), "a table's count is not the host's");
  Expect(real.pVolume != nullptr, "a table has no levels before its release");
  const auto [level, modelLevel] =
      std::mismatch(real.pVolume, real.pVolume + model.levels.size(), model.levels.begin());
  if (modelLevel != model.levels.end()) {
    Fail("table " + std::to_string(t) + "'s level " + std::to_string(level - real.pVolume) + " is " +
         std::to_string(*level) + "; the model's is " + std::to_string(*modelLevel));
  }
}

void Session::ExpectTouched() {
  Expect(tables_.size() == model_.tables().size(), "the plug-in handed over other tables than the model's");
  for (const std::size_t t : touched_) ExpectTable(t);
  touched_.clear();
}

void Session::ExpectArraysAndLatest() const {
  for (const Array& array : arrays_)
    Expect(array.real.values == array.model.values, "an array is not the model's");
  const auto latest = model_.latest();
  Expect(g_pVolChange == (latest ? tables_[*latest].object : nullptr), "the latest table is not the model's");
}

void Session::ExpectNested() const {
  const auto [real, model] =
      std::mismatch(realAnswers_.begin(), realAnswers_.end(), modelAnswers_.begin(), modelAnswers_.end());
  if (real != realAnswers_.end() || model != modelAnswers_.end()) {
    Fail("Check " + std::to_string(real - realAnswers_.begin() + 1) + " from inside Init's calls answered " +
         (real == realAnswers_.end() ? "nothing"
          : *real                    ? "true"
                                     : "false") +
         "; the model's " +
         (model == modelAnswers_.end() ? "nothing"
          : *model                     ? "true"
                                       : "false"));
  }
  Expect(realMade_ == modelMade_, "the Inits handed over other tables than the model's");
}

std::optional<std::size_t> Session::Find(const VolChange* object) const {
  const auto it =
      std::find_if(tables_.begin(), tables_.end(), [object](const Table& t) { return t.object == object; });
  if (it == tables_.end()) return std::nullopt;
  return static_cast<std::size_t>(it - tables_.begin());
}

Seen Session::Look(HostCall call, long at) const {
  const bool aboutChannel = AboutChannel(call) && at >= 0;
  Seen seen{.call = call, .at = at};
  if (const VolChange* latest = g_pVolChange) {
    seen.changed = latest->bChange;
    if (const std::optional<std::size_t> t = Find(latest)) {
      seen.latest = static_cast<long>(*t);
      if (aboutChannel && latest->pVolume != nullptr && at < latest->nCount) seen.level = latest->pVolume[at];
    } else {
      // No table handed over: the stand-in Check reads during a fill.
      seen.latest = kFillUnderway;
    }
  }
  std::optional<std::size_t> filling;
  for (const Frame& f : frames_)
    if (f.host != nullptr) filling = f.table;
  if (filling) {
    const VolChange& table = *tables_[*filling].object;
    seen.filling = static_cast<long>(*filling);
    seen.fillingChanged = table.bChange;
    if (aboutChannel && table.pVolume != nullptr && at < table.nCount) seen.fillingLevel = table.pVolume[at];
  }
  const FuzzArray* array = frames_.empty() ? nullptr : frames_.back().array;
  if (aboutChannel && array != nullptr && static_cast<std::size_t>(at) < array->values.size()) {
    seen.element = array->values[static_cast<std::size_t>(at)];
  }
  return seen;
}

void Session::WatchCalls(std::vector<Seen>& calls) {
  hooks_.Watch([this, &calls](HostCall call, long at) {
    if (call == HostCall::AddInterface) NoteHandover();
    calls.push_back(Look(call, at));
  });
}

// The table the innermost Init under way has just given the registry: the
// next one handed over.
void Session::NoteHandover() {
  Frame* init = nullptr;
  for (Frame& f : frames_)
    if (f.host != nullptr) init = &f;
  if (init == nullptr) Fail("AddInterface with no Init under way");
  const std::vector<IInterface*>& added = init->host->registry.added;
  Expect(added.size() == 1, "Init gave the registry more than one table");
  auto* object = static_cast<VolChange*>(added.back());
  Expect(!Find(object), "Init handed out a table twice");
  init->table = tables_.size();
  tables_.push_back({object, added.back(), static_cast<IChangeVolumeCallback*>(object)});
  touched_.insert(*init->table);
}

void Session::ExpectCalls(const char* during, const std::vector<Seen>& calls) const {
  const std::vector<Seen>& expected = model_.calls();
  if (calls == expected) return;
  const auto [real, model] = std::mismatch(calls.begin(), calls.end(), expected.begin(), expected.end());
  Fail(std::string(during) + "'s call " + std::to_string(real - calls.begin() + 1) + " on the host is " +
       (real == calls.end() ? "missing" : Describe(*real)) + "; the model's is " +
       (model == expected.end() ? "none" : Describe(*model)));
}
