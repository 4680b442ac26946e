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
#include "plugin/exports.h"
#include "support/FailingAlloc.h"
#include "support/HostLibrary.h"

namespace {

// How Init's host misbehaves, if at all.
enum class Fault {
  None,
  NoLibrary,
  NoEntry,
  EntryAnswersNull,
  NoVolumeControl,
  NoRegistry,
  NoInterfaces,
  OutOfMemory
};

// Each table is two blocks: the object and its level array.
constexpr int kAllocationsPerTable = 2;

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

// A call on the host and what the host saw at it, for a message.
std::string Describe(const Seen& s) {
  return std::string(Name(s.call)) + " at " + std::to_string(s.at) + " [latest table " +
         std::to_string(s.latest) + ", its flag " + (s.changed ? "raised" : "lowered") + ", its level " +
         Shown(s.level) + ", the element " + Shown(s.element) + "]";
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
  // What the host does wrong, its channels, and the array Init is given.
  const auto faultByte = input_.ConsumeIntegral<std::uint8_t>();
  const Fault fault = faultByte < 128 ? Fault::None : static_cast<Fault>(1 + (faultByte - 128) % 7);
  int count = 0;
  switch (input_.ConsumeIntegralInRange(0, 7)) {
    case 5: count = input_.ConsumeIntegralInRange(17, 300); break;
    case 6: count = -1 - input_.ConsumeIntegralInRange(0, 3); break;
    case 7: count = input_.ConsumeBool() ? INT_MIN : input_.ConsumeIntegralInRange(INT_MIN, -5); break;
    default: count = input_.ConsumeIntegralInRange(0, 16); break;
  }
  // 64 to 127: a host that calls back into the plug-in from inside its calls
  // (bits 0 and 1: how often), writes through Alloc's dims (bit 2), and whose
  // channels are spelled out by the input instead of drawn from a seed
  // (bit 3).
  const bool reentrant = faultByte >= 64 && faultByte < 128;
  const std::vector<HostChannel> channels =
      reentrant && (faultByte & 8) != 0 ? PickChannels(count)
                                        : MakeChannels(count, input_.ConsumeIntegral<std::uint32_t>());
  const int allowed =
      fault == Fault::OutOfMemory ? input_.ConsumeIntegralInRange(0, kAllocationsPerTable) : -1;
  Array* array = PickArray();
  const int size = std::max(count, 0);
  std::optional<int> scribble;
  std::vector<Reentry> plan;
  if (reentrant) {
    if ((faultByte & 4) != 0) scribble = input_.ConsumeIntegral<int>();
    plan = PickInitReentries(faultByte & 3, size);
  }

  // A host of this call alone, destroyed after it: the plug-in must keep no
  // pointer to it.
  auto host = std::make_unique<FuzzHost>();
  host->volume.Serve(count, channels);
  host->hooks = &hooks_;
  host->volume.hooks = &hooks_;
  host->registry.hooks = &hooks_;
  host->entryAnswers = fault != Fault::EntryAnswersNull;
  host->giveVolume = fault != Fault::NoVolumeControl && fault != Fault::NoInterfaces;
  host->giveRegistry = fault != Fault::NoRegistry && fault != Fault::NoInterfaces;
  UseLibrary(fault == Fault::NoLibrary ? Library::None
             : fault == Fault::NoEntry ? Library::WithoutEntry
                                       : Library::WithEntry);
  // The same host as the model takes it.
  InitHost answers;
  answers.lookup = fault == Fault::NoLibrary          ? InitHost::Lookup::NoLibrary
                   : fault == Fault::NoEntry          ? InitHost::Lookup::NoEntry
                   : fault == Fault::EntryAnswersNull ? InitHost::Lookup::EntryAnswersNull
                                                      : InitHost::Lookup::Found;
  answers.givesVolumeControl = host->giveVolume;
  answers.givesRegistry = host->giveRegistry;
  answers.count = count;
  answers.channels = channels;
  answers.roomForTable = fault != Fault::OutOfMemory || allowed >= kAllocationsPerTable;

  // The host calls back on the table it was given, the one Init makes.
  Hook(hooks_, plan, [&host](std::size_t) {
    if (host->registry.added.empty()) Fail("the host called back before it was given a table");
    return static_cast<VolChange*>(host->registry.added.back());
  });
  std::vector<Seen> calls;
  WatchCalls(calls, array != nullptr ? &array->real : nullptr);

  VolChange* const before = g_pVolChange;
  if (array != nullptr) array->real.scribble = scribble;
  FuzzHost::Install(host.get());
  std::string output;
  {
    DebugOutput capture;
    FailAllocationsAfter(allowed);
    Init(array != nullptr ? &array->real : nullptr);
    FailAllocationsAfter(-1);
    output = capture.Bytes();
  }
  FuzzHost::Install(nullptr);
  hooks_.Clear();
  if (array != nullptr) array->real.scribble.reset();

  // The model's Init, what the host did from inside its calls done at the
  // same calls: the same calls on the host, in the same order, each seeing
  // the same, and the same debug output. The calls are all of them, from the
  // entry to the last IsSubMute, so a failed Init, or one without an array,
  // is shown to have asked and handed over nothing more than the model's;
  // that it left the latest table alone is checked after each operation.
  const LevelModel::InitOutcome expected =
      model_.Init(answers, array != nullptr ? &array->model : nullptr,
                  [this, &plan](HostCall call, long at) { Play(model_, plan, call, at); });
  ExpectCalls("Init", calls);
  Expect(output == expected.output, "Init's debug output is not the model's");
  if (!expected.made) return;

  // What the calls do not show: the new table is the one handed over, as
  // both of its parts, and the array was given one dimension.
  VolChange* table = g_pVolChange;
  Expect(table != nullptr && table != before, "Init made no new latest table");
  Expect(host->registry.added.back() == static_cast<IInterface*>(table),
         "the registry did not get the new table's IInterface part");
  Expect(host->volume.callback == static_cast<IChangeVolumeCallback*>(table),
         "the volume control did not get the new table as its callback");
  for (const Table& earlier : tables_) Expect(earlier.object != table, "Init handed out a table twice");
  Expect(array->real.allocDims == 1, "Init did not size the array with one dimension");
  tables_.push_back({table, host->registry.added.back(), host->volume.callback});
  ExpectTable(tables_.size() - 1);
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
  Array* array = PickArray();
  const long sizesBefore = array != nullptr ? array->real.sizes : 0;
  const std::vector<Reentry> plan =
      reentering && !tables_.empty() ? PickCheckReentries(sizesBefore) : std::vector<Reentry>{};
  Hook(hooks_, plan, [this](std::size_t t) { return tables_[t].object; });
  std::vector<Seen> calls;
  WatchCalls(calls, array != nullptr ? &array->real : nullptr);
  const bool answer = Check(array != nullptr ? &array->real : nullptr);
  hooks_.Clear();

  // The model's Check, what the array did from inside its calls done at the
  // same calls: the same answer, and the same calls seeing the same (none
  // when it answers false).
  const bool expected = model_.Check(array != nullptr ? &array->model : nullptr,
                                     [this, &plan](HostCall call, long at) { Play(model_, plan, call, at); });
  Expect(answer == expected, expected ? "Check answered false" : "Check answered true");
  ExpectCalls("Check", calls);
  if (model_.latest()) ExpectTable(*model_.latest());
  for (const Reentry& r : plan) ExpectTable(r.table);
}

void Session::Reshape() {
  Array& array = arrays_[input_.ConsumeIntegralInRange<std::size_t>(0, 2)];
  const int size = input_.ConsumeIntegralInRange(0, 320);
  array.real.hole = input_.ConsumeIntegralInRange(0, 4);
  array.real.values.clear();
  for (int i = 0; i < size; ++i) array.real.values.push_back(LeftoverElement(i));
  array.model.values = array.real.values;
  array.model.hole = array.real.hole;
}

Session::Array* Session::PickArray() {
  const auto k = input_.ConsumeIntegralInRange<std::size_t>(0, 3);
  return k < 3 ? &arrays_[k] : nullptr;
}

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

// The host's call inside which Init's host calls back: a handover, or one of
// the calls about a channel (mostly one of the table's).
std::vector<Reentry> Session::PickInitReentries(int n, int count) {
  std::vector<Reentry> plan;
  for (int k = 0; k < n; ++k) {
    const auto during = static_cast<HostCall>(input_.ConsumeIntegralInRange(0, 5));
    const long at = during == HostCall::AddInterface || during == HostCall::SetChangeVolumeCallback
                        ? 0
                        : PickIndex(count);
    plan.push_back(PickReentry(during, at, tables_.size(), count));
  }
  return plan;
}

// One or two calls back from inside the array's calls during Check: GetPtr
// of an element, or the GetSize asked before an element (or after the last),
// counted from sizesBefore, the array's GetSize calls so far.
std::vector<Reentry> Session::PickCheckReentries(long sizesBefore) {
  const auto latest = model_.latest();
  const int count = latest ? static_cast<int>(model_.tables()[*latest].levels.size()) : 0;
  std::vector<Reentry> plan;
  for (int k = input_.ConsumeIntegralInRange(1, 2); k > 0; --k) {
    const bool ptr = input_.ConsumeBool();
    const int element = PickIndex(count);
    const std::size_t t = PickTable();
    plan.push_back(PickReentry(ptr ? HostCall::GetPtr : HostCall::GetSize,
                               ptr ? element : sizesBefore + element, t,
                               static_cast<int>(model_.tables()[t].levels.size())));
  }
  return plan;
}

// A Release of table t, or a report on it for a table of count channels.
Reentry Session::PickReentry(HostCall during, long at, std::size_t t, int count) {
  if (input_.ConsumeBool()) return {during, at, t, std::nullopt};
  return {during, at, t, PickReport(count)};
}

ChangeReport Session::PickReport(int count) {
  const int index = PickIndex(count);
  switch (input_.ConsumeIntegralInRange(0, 2)) {
    case 0: return {Change::Volume, index, PickLevel()};
    case 1: return {Change::Mute, index, input_.ConsumeIntegral<ByteBool>()};
    default: return {Change::SubMute, index, input_.ConsumeIntegral<ByteBool>()};
  }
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

void Session::ExpectArraysAndLatest() const {
  for (const Array& array : arrays_)
    Expect(array.real.values == array.model.values, "an array is not the model's");
  const auto latest = model_.latest();
  Expect(g_pVolChange == (latest ? tables_[*latest].object : nullptr),
         "the latest table is not the last made");
}

Seen Session::Look(HostCall call, long at, const FuzzArray* array) const {
  Seen seen{call, at, -1, false, std::nullopt, std::nullopt};
  if (const VolChange* latest = g_pVolChange) {
    // A table not among those made so far is the one Init is making.
    const auto made =
        std::find_if(tables_.begin(), tables_.end(), [latest](const Table& t) { return t.object == latest; });
    seen.latest = made - tables_.begin();
    seen.changed = latest->bChange;
    if (AboutChannel(call) && latest->pVolume != nullptr && at >= 0 && at < latest->nCount) {
      seen.level = latest->pVolume[at];
    }
  }
  if (AboutChannel(call) && array != nullptr && at >= 0 &&
      static_cast<std::size_t>(at) < array->values.size()) {
    seen.element = array->values[static_cast<std::size_t>(at)];
  }
  return seen;
}

void Session::WatchCalls(std::vector<Seen>& calls, const FuzzArray* array) {
  hooks_.Watch([this, &calls, array](HostCall call, long at) { calls.push_back(Look(call, at, array)); });
}

void Session::ExpectCalls(const char* during, const std::vector<Seen>& calls) const {
  const std::vector<Seen>& expected = model_.calls();
  if (calls == expected) return;
  const auto [real, model] = std::mismatch(calls.begin(), calls.end(), expected.begin(), expected.end());
  Fail(std::string(during) + "'s call " + std::to_string(real - calls.begin() + 1) + " on the host is " +
       (real == calls.end() ? "missing" : Describe(*real)) + "; the model's is " +
       (model == expected.end() ? "none" : Describe(*model)));
}
