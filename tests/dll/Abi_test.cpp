// The boundary as a host built with another compiler sees it: one-byte bools
// in both directions, where only the low byte of a 32-bit slot counts, and
// Check's answer exactly 1 or 0. Only a test across modules shows these.
#include <gtest/gtest.h>

#include <cstdint>

#include "support/PluginFixture.h"

namespace {

using Abi = PluginTest;

TEST_F(Abi, CheckAnswersExactlyOneOrZero) {
  Start({{10, 0, 0}});
  EXPECT_EQ(0, plugin.Check(&array));
  callback()->ChangeVolume(0, 11);
  EXPECT_EQ(1, plugin.Check(&array));
  EXPECT_EQ(0, plugin.Check(&array));
}

// A host may leave garbage above the byte it passes: the mute argument of
// ChangeMute and ChangeSubMute is read from its low byte only. The calls go
// through the callback's vtable with the argument widened to 32 bits.
TEST_F(Abi, MuteArgumentsCountOnlyTheirLowByte) {
  using Report = void(__attribute__((thiscall))*)(void* self, int index, std::uint32_t mute);
  constexpr std::uint32_t kFalse = 0xABCDEF00, kTrue = 0x12345602;
  Start({{30, 0, 0}, {20, 0, 0}});
  void** vtable = *reinterpret_cast<void***>(callback());
  const auto changeMute = reinterpret_cast<Report>(vtable[1]);
  const auto changeSubMute = reinterpret_cast<Report>(vtable[2]);

  const struct {
    Report report;
    int index;
    std::uint32_t mute;
    std::vector<int> levels;
  } steps[] = {
      {changeMute, 0, kFalse, {30, 20}},    {changeMute, 0, kTrue, {-30, 20}},
      {changeMute, 0, kFalse, {30, 20}},    {changeSubMute, 1, kFalse, {30, 20}},
      {changeSubMute, 1, kTrue, {30, -20}}, {changeSubMute, 1, kFalse, {30, -20}},
  };
  for (const auto& step : steps) {
    step.report(callback(), step.index, step.mute);
    EXPECT_EQ(1, plugin.Check(&array)) << "every report raises the flag";
    EXPECT_EQ(step.levels, array.values) << std::hex << step.mute << " on channel " << step.index;
  }
}

// A volume control like the host's, but its mute queries return 32 bits with
// garbage above the byte. Same vtable shape as IVolumeControl; calls recorded.
// [init-thread] Called by the plug-in during Init; owned by the test.
class WideBoolVolumeControl {
public:
  struct Channel {
    int level;
    std::uint32_t mute, subMute;
  };
  virtual void Unused1() {}
  virtual void Unused2() {}
  virtual void Unused3() {}
  virtual void Unused4() {}
  virtual void Unused5() {}
  virtual int GetVolumeCount() { return static_cast<int>(channels.size()); }
  virtual void Unused7() {}
  virtual int GetVolume(int index) { return channels.at(static_cast<std::size_t>(index)).level; }
  virtual std::uint32_t IsMute(int index) {
    log.push_back("IsMute(" + std::to_string(index) + ")");
    return channels.at(static_cast<std::size_t>(index)).mute;
  }
  virtual std::uint32_t IsSubMute(int index) {
    log.push_back("IsSubMute(" + std::to_string(index) + ")");
    return channels.at(static_cast<std::size_t>(index)).subMute;
  }
  virtual void SetChangeVolumeCallback(IChangeVolumeCallback* cb) { callback = cb; }

  std::vector<Channel> channels;
  IChangeVolumeCallback* callback = nullptr;
  CallLog log;
};

// A host whose volume control is the one above; the registry is a FakeHost's.
class WideBoolHost : public IHostInterface {
public:
  void* FindInterface(const GUID* iid) override {
    if (SameGuid(*iid, IID_IVolumeControl)) return &volume;
    if (SameGuid(*iid, IID_IInterfaceRegistry)) return static_cast<IInterfaceRegistry*>(&registry);
    return nullptr;
  }
  static void* Entry(const GUID* iid) { return SameGuid(*iid, IID_IHostInterface) ? current : nullptr; }

  static inline WideBoolHost* current = nullptr;
  WideBoolVolumeControl volume;
  CallLog registryLog;
  FakeRegistry registry{&registryLog};
};

TEST_F(Abi, MuteFlagsFromTheHostCountOnlyTheirLowByte) {
  constexpr std::uint32_t kFalse = 0x00000100, kTrue = 0x7F7F7F02;
  WideBoolHost wide;
  WideBoolHost::current = &wide;
  library->Install(&WideBoolHost::Entry);
  wide.volume.channels = {{10, kFalse, kFalse}, {20, kTrue, kFalse}, {30, kFalse, kTrue}, {40, kTrue, kTrue}};

  plugin.Init(&array);
  ASSERT_NE(nullptr, wide.volume.callback);
  EXPECT_EQ((CallLog{"IsMute(0)", "IsSubMute(0)", "IsMute(1)", "IsMute(2)", "IsSubMute(2)", "IsMute(3)"}),
            wide.volume.log)
      << "the second flag is not asked of a channel whose first is true";
  EXPECT_EQ((std::vector<int>{10, 20, 30, 40}), array.values);

  wide.volume.callback->ChangeVolume(0, 10);  // unchanged level, raises the flag
  EXPECT_EQ(1, plugin.Check(&array));
  EXPECT_EQ((std::vector<int>{10, -20, -30, -40}), array.values);
  WideBoolHost::current = nullptr;
}

}  // namespace
