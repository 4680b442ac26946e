// A host that unloads the plug-in with FreeLibrary while it still holds a
// table, then loads it again; and a plug-in that never handed a table over,
// which unloads for real. Each case in a process of its own: a pinned module
// stays for the rest of the process.
#define WIN32_LEAN_AND_MEAN
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hostlib/HostLibrary.h"
#include "hostlib/ImportPatch.h"
#include "support/FakeHost.h"

namespace {

class Unload : public testing::Test {
protected:
  using InitFn = void (*)(IIntArray* array);
  using CheckFn = std::uint8_t (*)(IIntArray* array);

  Unload() {
    library.Install(&FakeHost::Entry);
    host.Install();
  }

  // Loads the plug-in and finds its exports; null when it does not load.
  HMODULE Load() {
    HMODULE hPlugin = LoadLibraryA(FADEWATCH_DLL);
    init = reinterpret_cast<InitFn>(reinterpret_cast<void*>(GetProcAddress(hPlugin, "Init")));
    check = reinterpret_cast<CheckFn>(reinterpret_cast<void*>(GetProcAddress(hPlugin, "Check")));
    return init != nullptr && check != nullptr ? hPlugin : nullptr;
  }

  static bool Loaded() { return GetModuleHandleA("Fadewatch.dll") != nullptr; }

  HostLibrary library;
  FakeHost host;
  FakeIntArray array{&host.log};
  InitFn init = nullptr;
  CheckFn check = nullptr;
};

TEST_F(Unload, TheTablesTheHostHoldsOutliveFreeLibraryAndALoadAgainGetsTheSameModule) {
  ASSERT_FALSE(Loaded());
  HMODULE hFirst = Load();
  ASSERT_NE(nullptr, hFirst) << FADEWATCH_DLL;
  host.volume.SetChannels({{10, 0, 0}, {20, 1, 0}, {30, 0, 0}});
  init(&array);
  ASSERT_EQ(1u, host.registry.added.size());
  IChangeVolumeCallback* first = host.volume.callback;
  IInterface* firstObject = host.registry.added[0];
  CheckFn firstCheck = check;

  ASSERT_TRUE(FreeLibrary(hFirst));
  EXPECT_TRUE(Loaded()) << "the module stays while the host holds its tables";
  FreeLibrary(hFirst);  // more than any count the plug-in could have taken
  FreeLibrary(hFirst);
  ASSERT_TRUE(Loaded()) << "pinned, not merely referenced";
  first->ChangeVolume(2, 71);
  first->ChangeMute(0, 1);
  first->ChangeSubMute(1, 0);
  EXPECT_EQ(1, firstCheck(&array));
  EXPECT_EQ((std::vector<int>{-10, -20, 71}), array.values);
  EXPECT_EQ(1, firstObject->AddRef());
  EXPECT_EQ(0, firstObject->Release());

  HMODULE hSecond = Load();
  ASSERT_NE(nullptr, hSecond);
  EXPECT_EQ(hFirst, hSecond) << "the same, still-loaded module";
  host.volume.SetChannels({{40, 0, 0}, {50, 0, 0}});
  init(&array);
  ASSERT_EQ(2u, host.registry.added.size());
  host.volume.callback->ChangeVolume(1, 55);
  first->ChangeVolume(0, 5);  // the first table, released: reached, and ignored
  EXPECT_EQ(1, check(&array));
  EXPECT_EQ((std::vector<int>{40, 55}), array.values);
  EXPECT_TRUE(FreeLibrary(hSecond));
  EXPECT_TRUE(Loaded());
}

// The system's pin refused: the DLL's own import of GetModuleHandleExA is
// replaced by one that fails every pin and counts the pins asked for.
int g_pinsAsked = 0;
BOOL WINAPI RefusePin(DWORD flags, LPCSTR moduleName, HMODULE* phModule) {
  if ((flags & GET_MODULE_HANDLE_EX_FLAG_PIN) == 0) return GetModuleHandleExA(flags, moduleName, phModule);
  ++g_pinsAsked;
  if (phModule != nullptr) *phModule = nullptr;
  SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}

TEST_F(Unload, AFailedPinStillHandsOverTheTableAndTheNextInitPins) {
  ASSERT_FALSE(Loaded());
  HMODULE hPlugin = Load();
  ASSERT_NE(nullptr, hPlugin) << FADEWATCH_DLL;
  ASSERT_EQ(hPlugin, LoadLibraryA(FADEWATCH_DLL));  // a second reference of the host's own
  void* const system =
      PatchImport(hPlugin, "kernel32.dll", "GetModuleHandleExA", reinterpret_cast<void*>(&RefusePin));
  ASSERT_NE(nullptr, system) << "the DLL imports GetModuleHandleExA by name";
  host.volume.SetChannels({{10, 0, 0}, {20, 1, 0}});
  init(&array);
  EXPECT_EQ(1, g_pinsAsked);
  ASSERT_EQ(1u, host.registry.added.size()) << "the table is handed over all the same";
  EXPECT_EQ((std::vector<int>{10, 20}), array.values);
  host.volume.callback->ChangeVolume(0, 15);
  EXPECT_EQ(1, check(&array));
  EXPECT_EQ((std::vector<int>{15, -20}), array.values);
  ASSERT_TRUE(FreeLibrary(hPlugin));
  ASSERT_TRUE(Loaded()) << "the host's second reference keeps it";

  // The pin is asked for again, and this time the system's answers.
  PatchImport(hPlugin, "kernel32.dll", "GetModuleHandleExA", system);
  init(&array);
  EXPECT_EQ(1, g_pinsAsked) << "the stand-in is out of the way";
  ASSERT_EQ(2u, host.registry.added.size());
  FreeLibrary(hPlugin);  // the host's last reference, and more
  FreeLibrary(hPlugin);
  EXPECT_TRUE(Loaded()) << "the second Init pinned the module";
}

// Init calls that hand the host no table: the module is not kept, and the
// array is not called.
struct NoHandover {
  const char* name;
  bool entryAnswers;
  bool giveVolume;
  bool withArray;
  int count;             // what GetVolumeCount answers
  const char* lastCall;  // the host's last call, where Init stopped; null for none
};

void PrintTo(const NoHandover& c, std::ostream* os) { *os << c.name; }

class UnloadWithoutHandover : public Unload, public testing::WithParamInterface<NoHandover> {};

TEST_P(UnloadWithoutHandover, FreeLibraryUnloadsThePlugin) {
  const NoHandover& c = GetParam();
  host.entryAnswers = c.entryAnswers;
  host.giveVolume = c.giveVolume;
  host.volume.SetChannels({{10, 0, 0}});
  host.volume.count = c.count;
  array.values = {-7, -7};
  HMODULE hPlugin = Load();
  ASSERT_NE(nullptr, hPlugin) << FADEWATCH_DLL;
  init(c.withArray ? &array : nullptr);
  EXPECT_TRUE(host.registry.added.empty());
  EXPECT_EQ(nullptr, host.volume.callback);
  if (c.lastCall == nullptr) {
    EXPECT_TRUE(host.log.empty());
  } else {
    ASSERT_FALSE(host.log.empty());
    EXPECT_EQ(c.lastCall, host.log.back());
  }
  for (const std::string& call : host.log) EXPECT_NE(0u, call.rfind("array.", 0)) << call;
  EXPECT_EQ((std::vector<int>{-7, -7}), array.values);
  ASSERT_TRUE(FreeLibrary(hPlugin));
  EXPECT_FALSE(Loaded());
}

constexpr NoHandover kNoHandovers[] = {
    {"LookupFails", false, true, true, 1, "entry(IHostInterface)"},
    {"NoVolumeControl", true, false, true, 1, "host.FindInterface(IInterfaceRegistry)"},
    {"NoArray", true, true, false, 1, nullptr},
    // 4 GiB of levels: more than a 32-bit process can address at all, even
    // one that is large-address aware.
    {"NoMemoryForTheTable", true, true, true, 0x40000000, "volume.GetVolumeCount"},
};

INSTANTIATE_TEST_SUITE_P(Init, UnloadWithoutHandover, testing::ValuesIn(kNoHandovers),
                         [](const testing::TestParamInfo<NoHandover>& info) { return info.param.name; });

}  // namespace
