// The plug-in against host objects whose vtable places are written out by
// hand from the host contract, place by place, and not derived from the
// product's interfaces; the plug-in's own table is called raw, through the
// places of the pointers it hands over. So a place or an identifier byte that
// is wrong in the product's headers cannot be shared by this test: it
// includes none of them, nor any header that does (its own CTest case,
// RawSlots.IncludesNoHeaderOfTheProduct, checks), and it declares what it
// calls itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Module.h"  // tools/hostlib: a library loaded by path, nothing of the host's

// The exports and the latest table, named only as pointers.
struct IIntArray;
class VolChange;
extern "C" void Init(IIntArray* array) noexcept;
extern "C" bool Check(IIntArray* array) noexcept;
extern VolChange* g_pVolChange;

// An interface identifier as the host passes it: 16 bytes, by pointer.
struct RawIdentifier {
  std::uint8_t bytes[16];
};
// The host library's entry, and the stand-in library's routing of it.
using RawEntryFn = void* (*)(const RawIdentifier* iid);
using RawInstallFn = void (*)(RawEntryFn entry);

// These objects are the host's interfaces by their places only, so UBSan's
// vptr check, which compares C++ types, is told to pass over them.
extern "C" const char* __ubsan_default_options() {
  static char options[1024];
  const char* file = __FILE__;
  const char* slash = std::strrchr(file, '/');
  const std::size_t folder = slash != nullptr ? static_cast<std::size_t>(slash - file + 1) : 0;
  std::snprintf(options, sizeof options, "suppressions=%.*sRawSlots.supp", static_cast<int>(folder), file);
  return options;
}

namespace {

// A member function as the platform's convention calls it through a vtable
// place: this first (in ecx for 32-bit Windows).
#if defined(__i386__)
#define RAW_METHOD __attribute__((thiscall))
#else
#define RAW_METHOD
#endif

using Log = std::vector<std::string>;
Log* g_log = nullptr;
int g_scratch[4];

// An unlisted place: records a failure and answers a harmless pointer, so a
// call meant for a neighbouring place neither crashes nor goes unseen.
void* Unlisted(const char* object, int place) {
  ADD_FAILURE() << "the plug-in called " << object << " place " << place << ", which it must never call";
  g_log->push_back(std::string(object) + " place " + std::to_string(place));
  return g_scratch;
}

// The host's array: seven places, of which 3, 5 and 7 are listed.
class RawArray {
public:
  virtual void* Place1() { return Unlisted("array", 1); }
  virtual void* Place2() { return Unlisted("array", 2); }
  virtual int Place3GetSize() {
    g_log->push_back("GetSize");
    return static_cast<int>(values.size());
  }
  virtual void* Place4() { return Unlisted("array", 4); }
  virtual int* Place5GetPtr(int index) {
    g_log->push_back("GetPtr(" + std::to_string(index) + ")");
    return &values.at(static_cast<std::size_t>(index));
  }
  virtual void* Place6() { return Unlisted("array", 6); }
  virtual void Place7Alloc(const int* dims, int numDims) {
    g_log->push_back("Alloc(" + std::to_string(dims[0]) + "," + std::to_string(numDims) + ")");
    values.assign(static_cast<std::size_t>(dims[0]), -999);
  }
  virtual void* Place8() { return Unlisted("array", 8); }

  IIntArray* AsArray() { return reinterpret_cast<IIntArray*>(this); }

  std::vector<int> values;
};

struct RawChannel {
  int level;
  std::uint8_t mute, subMute;
};

// The host's volume control: eleven places, of which 6 and 8 to 11 are listed.
class RawVolumeControl {
public:
  virtual void* Place1() { return Unlisted("volume", 1); }
  virtual void* Place2() { return Unlisted("volume", 2); }
  virtual void* Place3() { return Unlisted("volume", 3); }
  virtual void* Place4() { return Unlisted("volume", 4); }
  virtual void* Place5() { return Unlisted("volume", 5); }
  virtual int Place6GetVolumeCount() {
    g_log->push_back("GetVolumeCount");
    return static_cast<int>(channels.size());
  }
  virtual void* Place7() { return Unlisted("volume", 7); }
  virtual int Place8GetVolume(int index) {
    g_log->push_back("GetVolume(" + std::to_string(index) + ")");
    return channels.at(static_cast<std::size_t>(index)).level;
  }
  virtual std::uint8_t Place9IsMute(int index) {
    g_log->push_back("IsMute(" + std::to_string(index) + ")");
    return channels.at(static_cast<std::size_t>(index)).mute;
  }
  virtual std::uint8_t Place10IsSubMute(int index) {
    g_log->push_back("IsSubMute(" + std::to_string(index) + ")");
    return channels.at(static_cast<std::size_t>(index)).subMute;
  }
  virtual void Place11SetChangeVolumeCallback(void* cb) {
    g_log->push_back("SetChangeVolumeCallback");
    callback = cb;
  }
  virtual void* Place12() { return Unlisted("volume", 12); }

  std::vector<RawChannel> channels;
  void* callback = nullptr;
};

// The host's registry: place 1 is listed.
class RawRegistry {
public:
  virtual void Place1AddInterface(void* object) {
    g_log->push_back("AddInterface");
    added = object;
  }
  virtual void* Place2() { return Unlisted("registry", 2); }

  void* added = nullptr;
};

// {B995A758-BFB0-4F7A-9F17-D23A0FB48A08}, {38F0978D-62DC-4B6C-B4F1-0740BDB867C6}
// and {CE3D9012-0362-450C-8E04-BC9990DD5069}, as they lie in memory.
constexpr std::uint8_t kHostInterfaceBytes[16] = {0x58, 0xA7, 0x95, 0xB9, 0xB0, 0xBF, 0x7A, 0x4F,
                                                  0x9F, 0x17, 0xD2, 0x3A, 0x0F, 0xB4, 0x8A, 0x08};
constexpr std::uint8_t kVolumeControlBytes[16] = {0x8D, 0x97, 0xF0, 0x38, 0xDC, 0x62, 0x6C, 0x4B,
                                                  0xB4, 0xF1, 0x07, 0x40, 0xBD, 0xB8, 0x67, 0xC6};
constexpr std::uint8_t kInterfaceRegistryBytes[16] = {0x12, 0x90, 0x3D, 0xCE, 0x62, 0x03, 0x0C, 0x45,
                                                      0x8E, 0x04, 0xBC, 0x99, 0x90, 0xDD, 0x50, 0x69};

// The name of an identifier by its bytes, or "unknown".
std::string Identifier(const void* iid) {
  if (std::memcmp(iid, kHostInterfaceBytes, 16) == 0) return "IHostInterface";
  if (std::memcmp(iid, kVolumeControlBytes, 16) == 0) return "IVolumeControl";
  if (std::memcmp(iid, kInterfaceRegistryBytes, 16) == 0) return "IInterfaceRegistry";
  return "unknown";
}

// The host's root interface: place 1 is listed.
class RawHost {
public:
  virtual void* Place1FindInterface(const void* iid) {
    const std::string name = Identifier(iid);
    g_log->push_back("FindInterface(" + name + ")");
    if (name == "IVolumeControl") return &volume;
    if (name == "IInterfaceRegistry") return &registry;
    return nullptr;
  }
  virtual void* Place2() { return Unlisted("host", 2); }

  RawVolumeControl volume;
  RawRegistry registry;
};

RawHost* g_host = nullptr;

void* RawEntry(const RawIdentifier* iid) {
  const std::string name = Identifier(iid);
  g_log->push_back("GetInterface(" + name + ")");
  return name == "IHostInterface" ? g_host : nullptr;
}

// The stand-in host library with the host's entry (tools/hostlib), loaded
// from its folder beside the program for the life of the object and routed to
// entry; routed back to nothing before it is unloaded.
class RawHostLibrary {
public:
  explicit RawHostLibrary(RawEntryFn entry) { Route(entry); }
  ~RawHostLibrary() { Route(nullptr); }
  RawHostLibrary(const RawHostLibrary&) = delete;
  RawHostLibrary& operator=(const RawHostLibrary&) = delete;

  bool loaded() const { return module_.loaded(); }

private:
  void Route(RawEntryFn entry) const {
    if (auto install = module_.Find<RawInstallFn>("KestruneInstall")) install(entry);
  }
#ifdef _WIN32
  Module module_{ProgramFolder() + "with-entry\\" + LibraryFile("Kestrune")};
#else
  Module module_{ProgramFolder() + "with-entry/" + LibraryFile("Kestrune")};
#endif
};

// Place `place` (counted from 0) of an object's vtable.
template <class Fn>
Fn Place(void* object, int place) {
  return reinterpret_cast<Fn>((*static_cast<void***>(object))[place]);
}

using CountFn = int(RAW_METHOD*)(void* self);
using VolumeFn = void(RAW_METHOD*)(void* self, int index, int volume);
using MuteFn = void(RAW_METHOD*)(void* self, int index, std::uint8_t mute);
// A one-byte bool passed in a full 32-bit slot, garbage above the byte.
using WideMuteFn = void(RAW_METHOD*)(void* self, int index, std::uint32_t mute);

class RawSlots : public testing::Test {
protected:
  RawSlots() {
    g_pVolChange = nullptr;
    g_log = &log;
    g_host = &host;
  }

  void SetUp() override { ASSERT_TRUE(library.loaded()) << "Kestrune in a folder beside the test program"; }

  // The tables the test made are released and freed (the plug-in never frees
  // them), so that the leak checker sees only what the code under test loses.
  ~RawSlots() override {
    for (const auto& table : tables) {
      Place<CountFn>(table.object, 1)(table.object);
      std::free(table.callback);
    }
    g_pVolChange = nullptr;
    g_host = nullptr;
    g_log = nullptr;
  }

  // Runs Init and keeps what it handed over; the log is cleared. Fails fatally
  // when Init handed over no table.
  void Start(std::vector<RawChannel> channels) {
    host.volume.channels = std::move(channels);
    Init(array.AsArray());
    ASSERT_NE(nullptr, host.volume.callback);
    ASSERT_NE(nullptr, host.registry.added);
    tables.push_back({host.volume.callback, host.registry.added});
    log.clear();
  }

  void* callback() const { return host.volume.callback; }
  void* object() const { return host.registry.added; }

  struct Table {
    void* callback;
    void* object;
  };
  Log log;
  RawHost host;
  RawArray array;
  RawHostLibrary library{&RawEntry};
  std::vector<Table> tables;
};

TEST_F(RawSlots, InitCallsTheListedPlacesInOrder) {
  host.volume.channels = {{10, 0, 0}, {40, 1, 0}, {25, 0, 1}};
  Init(array.AsArray());
  EXPECT_EQ(
      (Log{"GetInterface(IHostInterface)", "FindInterface(IVolumeControl)",
           "FindInterface(IInterfaceRegistry)", "GetVolumeCount", "Alloc(3,1)", "AddInterface",
           "SetChangeVolumeCallback", "GetPtr(0)", "GetVolume(0)", "IsMute(0)", "IsSubMute(0)", "GetPtr(1)",
           "GetVolume(1)", "IsMute(1)", "GetPtr(2)", "GetVolume(2)", "IsMute(2)", "IsSubMute(2)"}),
      log);
  EXPECT_EQ((std::vector<int>{10, 40, 25}), array.values);
  ASSERT_NE(nullptr, host.registry.added);
  tables.push_back({host.volume.callback, host.registry.added});
}

TEST_F(RawSlots, CheckCopiesThroughTheListedPlaces) {
  ASSERT_NO_FATAL_FAILURE(Start({{10, 0, 0}, {40, 1, 0}}));
  EXPECT_FALSE(Check(array.AsArray()));
  EXPECT_TRUE(log.empty());
  Place<VolumeFn>(callback(), 0)(callback(), 0, 15);
  EXPECT_TRUE(Check(array.AsArray()));
  EXPECT_EQ((Log{"GetSize", "GetPtr(0)", "GetSize", "GetPtr(1)", "GetSize"}), log);
  EXPECT_EQ((std::vector<int>{15, -40}), array.values);
}

// Places 0, 1 and 2 of the callback: ChangeVolume, ChangeMute, ChangeSubMute.
TEST_F(RawSlots, ReportsThroughTheCallbacksPlaces) {
  ASSERT_NO_FATAL_FAILURE(Start({{30, 0, 0}, {20, 0, 0}}));
  const struct {
    int place;
    int index;
    int argument;
    std::vector<int> levels;
  } steps[] = {
      {0, 0, 35, {35, 20}},  {1, 0, 1, {-35, 20}},  {0, 0, 36, {-36, 20}},
      {2, 1, 1, {-36, -20}}, {2, 1, 0, {-36, -20}}, {1, 1, 0, {-36, 20}},
  };
  for (const auto& step : steps) {
    if (step.place == 0) {
      Place<VolumeFn>(callback(), 0)(callback(), step.index, step.argument);
    } else {
      Place<MuteFn>(callback(), step.place)(callback(), step.index, static_cast<std::uint8_t>(step.argument));
    }
    EXPECT_TRUE(Check(array.AsArray())) << "place " << step.place;
    EXPECT_EQ(step.levels, array.values) << "place " << step.place << " on channel " << step.index;
  }
}

// Only the low byte of a mute argument's slot counts.
TEST_F(RawSlots, MuteArgumentsCountOnlyTheirLowByte) {
  ASSERT_NO_FATAL_FAILURE(Start({{30, 0, 0}, {20, 0, 0}}));
  const struct {
    int place;
    int index;
    std::uint32_t mute;
    std::vector<int> levels;
  } steps[] = {
      {1, 0, 0xABCDEF01, {-30, 20}}, {1, 0, 0xABCDEF00, {30, 20}}, {2, 1, 0x12345600, {30, 20}},
      {2, 1, 0x000000FF, {30, -20}}, {1, 1, 0x00010000, {30, 20}},
  };
  for (const auto& step : steps) {
    Place<WideMuteFn>(callback(), step.place)(callback(), step.index, step.mute);
    EXPECT_TRUE(Check(array.AsArray()));
    EXPECT_EQ(step.levels, array.values) << "place " << step.place << " with " << std::hex << step.mute;
  }
}

// Places 0 and 1 of the IInterface the registry receives: AddRef, Release.
TEST_F(RawSlots, RegistryReceivesTheInterfacePart) {
  ASSERT_NO_FATAL_FAILURE(Start({{10, 0, 0}}));
  EXPECT_NE(callback(), object()) << "the IInterface part is a sub-object of its own";
  EXPECT_EQ(1, Place<CountFn>(object(), 0)(object()));
  EXPECT_EQ(1, Place<CountFn>(object(), 0)(object()));
  Place<VolumeFn>(callback(), 0)(callback(), 0, 11);
  EXPECT_TRUE(Check(array.AsArray())) << "AddRef left the table as it was";
  EXPECT_EQ(0, Place<CountFn>(object(), 1)(object()));
  Place<VolumeFn>(callback(), 0)(callback(), 0, 12);
  EXPECT_FALSE(Check(array.AsArray())) << "Release removed the levels";
  EXPECT_EQ((std::vector<int>{11}), array.values);
  EXPECT_EQ(0, Place<CountFn>(object(), 1)(object()));
}

}  // namespace
