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

std::string Message(const char* condition, const char* where) {
  return std::string("\x81\xA1") + "ERROR - " + condition + " - " + where + "\n";
}

// What Init writes to the debug output, given the fault of its host.
std::string ExpectedOutput(Fault fault) {
  switch (fault) {
    case Fault::NoLibrary: return Message("hDLL==NULL", "GetOrvoIF GetModuleHandle");
    case Fault::NoEntry: return Message("CreateInterface==NULL", "GetOrvoIF GetProcAddress");
    case Fault::EntryAnswersNull: return Message("pGuid==NULL", "GetOrvoIF CreateInterface");
    case Fault::NoVolumeControl:
    case Fault::NoInterfaces: return Message("pVolumeControl==NULL", "Init FindInterface");
    case Fault::NoRegistry: return Message("pRegistry==NULL", "Init FindInterface");
    case Fault::None:
    case Fault::OutOfMemory: return "";
  }
  return "";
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
  const std::vector<HostChannel> channels = MakeChannels(count, input_.ConsumeIntegral<std::uint32_t>());
  const int allowed =
      fault == Fault::OutOfMemory ? input_.ConsumeIntegralInRange(0, kAllocationsPerTable) : -1;
  Array* array = PickArray();
  const int size = std::max(count, 0);
  // 64 to 127: a host that also writes through Alloc's dims (bit 2) and calls
  // back into the plug-in from inside its calls (bits 0 and 1: how often).
  std::optional<int> scribble;
  std::vector<Reentry> plan;
  if (faultByte >= 64 && faultByte < 128) {
    if ((faultByte & 4) != 0) scribble = input_.ConsumeIntegral<int>();
    plan = PickInitReentries(faultByte & 3, size);
  }

  // A host of this call alone, destroyed after it: the plug-in must keep no
  // pointer to it.
  auto host = std::make_unique<FuzzHost>();
  host->volume.Serve(count, channels);
  host->volume.hooks = &hooks_;
  host->registry.hooks = &hooks_;
  host->entryAnswers = fault != Fault::EntryAnswersNull;
  host->giveVolume = fault != Fault::NoVolumeControl && fault != Fault::NoInterfaces;
  host->giveRegistry = fault != Fault::NoRegistry && fault != Fault::NoInterfaces;
  UseLibrary(fault == Fault::NoLibrary ? Library::None
             : fault == Fault::NoEntry ? Library::WithoutEntry
                                       : Library::WithEntry);
  // The host calls back on the table it was given, the one Init makes.
  Hook(hooks_, plan, [&host](std::size_t) {
    if (host->registry.added.empty()) Fail("the host called back before it was given a table");
    return static_cast<VolChange*>(host->registry.added.back());
  });

  VolChange* const before = g_pVolChange;
  FuzzArray none;  // stands in for a missing array in the counts below
  const FuzzArray& counted = array != nullptr ? array->real : none;
  const long sizesBefore = counted.sizes, ptrsBefore = counted.ptrs, allocsBefore = counted.allocs;
  const long callsBefore = counted.Calls();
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

  // A failed Init, or one without an array, changes nothing.
  const bool made = array != nullptr && (fault == Fault::None ||
                                         (fault == Fault::OutOfMemory && allowed >= kAllocationsPerTable));
  if (!made) {
    Expect(g_pVolChange == before, "a failed Init changed the latest table");
    Expect(host->registry.added.empty() && host->volume.callbacks == 0,
           "a failed Init handed something over");
    for (const auto& asked : host->volume.questions) {
      Expect(asked == FuzzVolumeControl::Questions{}, "a failed Init asked about a channel");
    }
    if (array == nullptr) {
      // Given no array, Init does not even look for the host.
      Expect(host->entryCalls == 0 && host->wanted.empty(), "Init without an array asked the host");
      Expect(output.empty(), "Init without an array wrote to the debug output");
      return;
    }
    Expect(counted.Calls() == callsBefore, "a failed Init called the array");
  }
  // The lookup: the one message its fault calls for, the entry asked once,
  // FindInterface asked for both interfaces once the host is found.
  Expect(output == ExpectedOutput(fault), "Init's debug output is not the one its host's fault calls for");
  const bool found = fault != Fault::NoLibrary && fault != Fault::NoEntry && fault != Fault::EntryAnswersNull;
  Expect(host->entryCalls == (fault == Fault::NoLibrary || fault == Fault::NoEntry ? 0 : 1),
         "the host library's entry was not called exactly once");
  const std::vector<FuzzHost::Wanted> both = {FuzzHost::Wanted::VolumeControl, FuzzHost::Wanted::Registry};
  Expect(host->wanted == (found ? both : std::vector<FuzzHost::Wanted>{}),
         "FindInterface was not asked for the volume control and then the registry");
  if (!made) return;

  // A new table, handed over as both parts, and the array sized and filled
  // with the plain levels.
  VolChange* table = g_pVolChange;
  Expect(table != nullptr && table != before, "Init made no new latest table");
  Expect(host->registry.added.size() == 1 && host->registry.added[0] == static_cast<IInterface*>(table),
         "the registry did not get the new table's IInterface part, once");
  Expect(host->volume.callbacks == 1 && host->volume.callback == static_cast<IChangeVolumeCallback*>(table),
         "the volume control did not get the new table as its callback, once");
  for (const Table& earlier : tables_) Expect(earlier.object != table, "Init handed out a table twice");
  tables_.push_back({table, host->registry.added[0], host->volume.callback});
  ModelInit(channels, plan);

  Expect(counted.allocs == allocsBefore + 1 && counted.allocSize == size && counted.allocDims == 1,
         "Init did not size the array once to the channel count");
  Expect(counted.ptrs == ptrsBefore + size && counted.sizes == sizesBefore,
         "Init did not ask the array for each channel's element once");
  array->expected.clear();
  for (int i = 0; i < size; ++i) {
    array->expected.push_back(array->real.Hidden(i) ? FuzzArray::Leftover(i) : channels[i].level);
    // The second mute flag only of a channel whose first is clear.
    const FuzzVolumeControl::Questions once{1, 1, channels[i].mute != 0 ? 0 : 1};
    Expect(host->volume.questions[i] == once, "a channel's level and flags were not asked once each");
  }
  ExpectTable(tables_.size() - 1);
}

// Init's steps from the table on, as the host sees them: the two handovers,
// then for each channel the element, the level and the flags, after which
// the channel's level is stored. What the host does from inside those calls
// happens on the model at the same points.
void Session::ModelInit(const std::vector<HostChannel>& channels, const std::vector<Reentry>& plan) {
  const std::size_t t = model_.Begin(channels.size());
  Play(model_, plan, HostCall::AddInterface, 0);
  Play(model_, plan, HostCall::SetChangeVolumeCallback, 0);
  for (std::size_t i = 0; i < channels.size(); ++i) {
    const long at = static_cast<long>(i);
    Play(model_, plan, HostCall::GetPtr, at);
    Play(model_, plan, HostCall::GetVolume, at);
    Play(model_, plan, HostCall::IsMute, at);
    if (channels[i].mute == 0) Play(model_, plan, HostCall::IsSubMute, at);
    model_.Fill(t, i, channels[i]);
  }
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
  FuzzArray none;  // stands in for a missing array in the counts below
  const FuzzArray& counted = array != nullptr ? array->real : none;
  const long sizesBefore = counted.sizes, ptrsBefore = counted.ptrs, callsBefore = counted.Calls();
  const std::vector<Reentry> plan =
      reentering && !tables_.empty() ? PickCheckReentries(sizesBefore) : std::vector<Reentry>{};
  Hook(hooks_, plan, [this](std::size_t t) { return tables_[t].object; });
  const bool answer = Check(array != nullptr ? &array->real : nullptr);
  hooks_.Clear();

  const ModelTable* copied = model_.Check(array != nullptr);
  Expect(answer == (copied != nullptr), copied != nullptr ? "Check answered false" : "Check answered true");
  if (copied == nullptr) {
    Expect(counted.Calls() == callsBefore, "Check answered false and called the array");
    return;
  }
  // The copy as the array sees it: GetSize before each element and after the
  // last, which ends it at the array's size or the table's, the table read
  // again after each GetPtr, and what the array does from inside its calls
  // happening on the model at the same points.
  long sizes = sizesBefore;
  std::size_t i = 0;
  for (;; ++i) {
    Play(model_, plan, HostCall::GetSize, sizes++);
    if (i >= array->real.values.size() || i >= copied->count()) break;
    Play(model_, plan, HostCall::GetPtr, static_cast<long>(i));
    if (i < copied->count() && !array->real.Hidden(static_cast<int>(i))) {
      array->expected[i] = copied->levels[i];
    }
  }
  Expect(counted.sizes == sizes && counted.ptrs == ptrsBefore + static_cast<long>(i),
         "Check did not ask GetSize before each element and after the last, and GetPtr once for each");
  ExpectTable(*model_.latest());
  for (const Reentry& r : plan) ExpectTable(r.table);
}

void Session::Reshape() {
  Array& array = arrays_[input_.ConsumeIntegralInRange<std::size_t>(0, 2)];
  const int size = input_.ConsumeIntegralInRange(0, 320);
  array.real.hole = input_.ConsumeIntegralInRange(0, 4);
  array.real.values.clear();
  for (int i = 0; i < size; ++i) array.real.values.push_back(FuzzArray::Leftover(i));
  array.expected = array.real.values;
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
  Expect(real.pVolume != nullptr && std::equal(model.levels.begin(), model.levels.end(), real.pVolume),
         "a table's levels are not the model's");
}

void Session::ExpectArraysAndLatest() const {
  for (const Array& array : arrays_)
    Expect(array.real.values == array.expected, "an array is not as expected");
  const auto latest = model_.latest();
  Expect(g_pVolChange == (latest ? tables_[*latest].object : nullptr),
         "the latest table is not the last made");
}
