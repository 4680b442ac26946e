// The baselines: the least code that makes the plug-in's calls, with none of
// its work. A module of its own (Baseline.so, Baseline.dll), built with the
// same compiler and flags as the plug-in and reached the same way, through
// pointers to exports found by name, so neither side is inlined into the
// benchmark. One thread: the benchmark's.
#include <atomic>
#include <cstdlib>
#include <new>

#include "host/IHostInterface.h"
#include "host/IIntArray.h"
#include "host/IInterfaceRegistry.h"
#include "host/IVolumeControl.h"
#include "platform/platform.h"

#ifdef _WIN32
#define BASELINE_EXPORT extern "C" __declspec(dllexport)
#else
#define BASELINE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

// What both tables share: the levels, and the interface the host keeps.
// Made by BaselineInit or BaselineInitLocked with the plug-in's two
// allocations (the object and its levels, malloc family) and, like the
// plug-in's, never freed by this module.
struct BareTable : IChangeVolumeCallback, IInterface {
  int AddRef() override { return 1; }
  int Release() override {
    std::free(levels);
    levels = nullptr;
    return 0;
  }
  int* levels = nullptr;
};

// Each report stores one int and nothing more; so do the fill's store of a
// level and its mark of a muted channel.
struct StoringTable final : BareTable {
  void ChangeVolume(int index, int volume) override { levels[index] = volume; }
  void ChangeMute(int index, ByteBool mute) override { levels[index] = mute; }
  void ChangeSubMute(int index, ByteBool mute) override { levels[index] = mute; }
  void Fill(int index, int level) { levels[index] = level; }
  void Mark(int index) { levels[index] = -levels[index]; }
};

// Each report reads one int and swaps the argument in if the int is still
// the one read: one locked compare-and-swap, what a report that no concurrent
// report can undo costs at least. Its outcome is ignored. The fill stores
// each level with one locked exchange (xchg), what puts it in memory before
// the host's next answer at least, and marks a muted channel with one locked
// compare-and-swap of its negated level.
struct SwappingTable : BareTable {
  void ChangeVolume(int index, int volume) override { Swap(index, volume); }
  void ChangeMute(int index, ByteBool mute) override { Swap(index, mute); }
  void ChangeSubMute(int index, ByteBool mute) override { Swap(index, mute); }
  void Fill(int index, int value) {
    std::atomic_ref<int>(levels[index]).exchange(value, std::memory_order_relaxed);
  }
  void Mark(int index) {
    std::atomic_ref<int> level(levels[index]);
    int seen = level.load(std::memory_order_relaxed);
    level.compare_exchange_strong(seen, -seen, std::memory_order_relaxed);
  }
  void Swap(int index, int value) {
    std::atomic_ref<int> level(levels[index]);
    int seen = level.load(std::memory_order_relaxed);
    level.compare_exchange_strong(seen, value, std::memory_order_relaxed);
  }
};

// Each report makes the same locked compare-and-swap and then raises a flag
// with a plain store, as every report must (a change raises the table's flag,
// after its level): what a report costs at least, flag included. Filled and
// marked as SwappingTable is, by its own steps.
struct FlaggingTable final : SwappingTable {
  void ChangeVolume(int index, int volume) override { SwapAndFlag(index, volume); }
  void ChangeMute(int index, ByteBool mute) override { SwapAndFlag(index, mute); }
  void ChangeSubMute(int index, ByteBool mute) override { SwapAndFlag(index, mute); }
  void SwapAndFlag(int index, int value) {
    Swap(index, value);
    std::atomic_ref<bool>(flag).store(true, std::memory_order_release);
  }
  bool flag = false;
};

// The latest table of each kind made, which the copy of that kind reads.
template <class Table>
constinit Table* g_latest = nullptr;

bool g_byte = false;

// Init's calls in Init's order, trusting every answer: the host lookup, the
// host's interfaces, the two allocations, the hand-over and the fill, which
// asks the second mute flag only when the first is clear and marks a channel
// with either set, for a table of type Table.
template <class Table>
void InitWith(IIntArray* array) {
  HMODULE module = GetModuleHandleA("Kestrune");
  auto entry =
      reinterpret_cast<CreateInterfaceFn>(reinterpret_cast<void*>(GetProcAddress(module, "GetInterface")));
  auto* host = static_cast<IHostInterface*>(entry(&IID_IHostInterface));
  auto* volume = static_cast<IVolumeControl*>(host->FindInterface(&IID_IVolumeControl));
  auto* registry = static_cast<IInterfaceRegistry*>(host->FindInterface(&IID_IInterfaceRegistry));
  int count = volume->GetVolumeCount();
  int* levels = static_cast<int*>(std::calloc(static_cast<std::size_t>(count), sizeof(int)));
  void* memory = std::malloc(sizeof(Table));
  array->Alloc(&count, 1);
  auto* table = new (memory) Table;
  table->levels = levels;
  g_latest<Table> = table;
  registry->AddInterface(table);
  volume->SetChangeVolumeCallback(table);
  for (int i = 0; i < count; ++i) {
    int* element = array->GetPtr(i);
    const int v = volume->GetVolume(i);
    *element = v;
    table->Fill(i, v);
    if (volume->IsMute(i) || volume->IsSubMute(i)) table->Mark(i);
  }
}

// Check's copy at the least, from the latest table of type Table: the host
// calls and the stores.
template <class Table>
bool CopyFrom(IIntArray* array) {
  const int* levels = g_latest<Table>->levels;
  for (int i = 0; i < array->GetSize(); ++i) *array->GetPtr(i) = levels[i];
  return true;
}

}  // namespace

// A global byte: Check with nothing changed, at the least.
BASELINE_EXPORT bool BaselineGlobalByte(IIntArray*) { return g_byte; }

// Init at the least, with plain stores: a table whose reports each store one
// int, filled and marked by plain stores.
BASELINE_EXPORT void BaselineInit(IIntArray* array) { InitWith<StoringTable>(array); }

// The same, with a table whose reports each make one locked compare-and-swap,
// filled with one locked instruction per channel and marked with one per
// muted channel.
BASELINE_EXPORT void BaselineInitLocked(IIntArray* array) { InitWith<SwappingTable>(array); }

// The same, with a table whose reports each make one locked compare-and-swap
// and then store a flag.
BASELINE_EXPORT void BaselineInitFlagged(IIntArray* array) { InitWith<FlaggingTable>(array); }

// Check's copy at the least, after reports of each kind.
BASELINE_EXPORT bool BaselineCopy(IIntArray* array) { return CopyFrom<StoringTable>(array); }
BASELINE_EXPORT bool BaselineCopyLocked(IIntArray* array) { return CopyFrom<SwappingTable>(array); }
BASELINE_EXPORT bool BaselineCopyFlagged(IIntArray* array) { return CopyFrom<FlaggingTable>(array); }
