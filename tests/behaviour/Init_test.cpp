// Init against a fake host: the order of its calls, what it writes where, and
// what it does with a host that answers badly or acts from inside its calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "support/DebugCapture.h"
#include "support/ExpectedCalls.h"
#include "support/FlagReportCases.h"
#include "support/PluginFixture.h"

namespace {

using InitTest = PluginTest;

TEST_F(InitTest, AsksTheHostInOrderAndSkipsTheSecondFlagOfAMutedChannel) {
  // Muted through the first flag, through neither, through the second only.
  const std::vector<FakeChannel> channels = {{40, 0, 0}, {20, 1, 0}, {30, 0, 2}, {10, 1, 0}};
  host.volume.SetChannels(channels);
  plugin.Init(&array);
  EXPECT_EQ(InitCalls(channels), host.log);
  EXPECT_EQ((std::vector<int>{40, 20, 30, 10}), array.values) << "the array gets the plain levels";
}

TEST_F(InitTest, HandsOverBothPartsOfOneTable) {
  host.volume.SetChannels({{10, 0, 0}});
  plugin.Init(&array);
  ASSERT_EQ(1u, host.registry.added.size());
  ASSERT_NE(nullptr, callback());
  EXPECT_EQ(reinterpret_cast<char*>(callback()) + sizeof(void*), reinterpret_cast<char*>(object()))
      << "IInterface is the second sub-object, right after the first's vtable pointer";
  callback()->ChangeVolume(0, 11);
  EXPECT_EQ(1, plugin.Check(&array)) << "Check reads the table handed over";
  EXPECT_EQ((std::vector<int>{11}), array.values);
}

TEST_F(InitTest, FillsTheArrayWithPlainLevelsAndTheTableWithSignedOnes) {
  // Mute bytes other than 1 count as true; level 0 muted stays 0.
  Start({{10, 0, 0}, {40, 1, 0}, {30, 0, 0x80}, {25, 0x02, 0xFF}, {0, 1, 1}});
  EXPECT_EQ((std::vector<int>{10, 40, 30, 25, 0}), array.values);
  EXPECT_EQ((std::vector<int>{10, -40, -30, -25, 0}), Levels(TableOf(callback())));
  EXPECT_FALSE(TableOf(callback()).bChange);
  FakeIntArray other(&host.log, {1, 2, 3, 4, 5});
  EXPECT_EQ(0, plugin.Check(&other)) << "no change is reported until the host reports one";
  EXPECT_TRUE(host.log.empty());
  callback()->ChangeVolume(0, 10);  // the same level: the flag alone changes
  EXPECT_EQ(1, plugin.Check(&other));
  EXPECT_EQ((std::vector<int>{10, -40, -30, -25, 0}), other.values);
}

TEST_F(InitTest, WithNoChannelsStillHandsOverBothParts) {
  Start({});
  EXPECT_TRUE(array.values.empty());
  EXPECT_EQ(0, TableOf(callback()).nCount);
  EXPECT_FALSE(TableOf(callback()).bChange);
  EXPECT_EQ(1u, host.registry.added.size());
  callback()->ChangeVolume(0, 5);  // no channel 0
  EXPECT_EQ(0, plugin.Check(&array));
}

TEST_F(InitTest, TreatsANegativeCountAsNoChannels) {
  host.volume.count = -5;
  plugin.Init(&array);
  // The plug-in's choice: the array sized to nothing, not to the count.
  EXPECT_EQ(InitCalls({}), host.log) << "sized to nothing, no channel asked about";
  EXPECT_TRUE(array.values.empty());
  ASSERT_EQ(1u, host.registry.added.size());
  ASSERT_NE(nullptr, callback());
  EXPECT_EQ(0, TableOf(callback()).nCount);
  for (int index : {0, 1, -1, -5}) callback()->ChangeVolume(index, 9);
  FakeIntArray larger(nullptr, {1, 2, 3});
  EXPECT_EQ(0, plugin.Check(&larger)) << "no report reached a channel";
  EXPECT_EQ((std::vector<int>{1, 2, 3}), larger.values);
}

TEST_F(InitTest, LevelsAreZeroBeforeTheCallbackIsHandedOver) {
  // The plug-in's choice: levels defined before the host can report.
  host.volume.SetChannels({{10, 0, 0}, {20, 1, 0}});
  std::vector<int> seen;
  host.volume.onSetCallback = [&] { seen = Levels(TableOf(host.registry.added.back())); };
  plugin.Init(&array);
  EXPECT_EQ((std::vector<int>{0, 0}), seen);
}

TEST_F(InitTest, AReportDuringTheFillSurvivesOnlyForChannelsAlreadyFilled) {
  host.volume.SetChannels({{10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {0, 0, 0}});
  host.volume.onGetVolume = [&](int index) {
    if (index != 1) return;
    callback()->ChangeVolume(0, 77);  // filled already: stays
    callback()->ChangeVolume(2, 55);  // not yet filled: overwritten
    callback()->ChangeVolume(3, 55);  // likewise, by the host's 0
  };
  plugin.Init(&array);
  EXPECT_EQ((std::vector<int>{77, 20, 30, 0}), Levels(TableOf(callback())));
  EXPECT_EQ(1, plugin.Check(&array)) << "the reports' flag stays raised";
  EXPECT_EQ((std::vector<int>{77, 20, 30, 0}), array.values);
}

TEST_F(InitTest, KeepsAReportMadeWhileTheHostAnswersTheMuteQuestions) {
  for (const FlagReportCase& c : kFlagReportCases) {
    SCOPED_TRACE(c.name);
    host.volume.SetChannels(FlagReportChannels());
    ReportDuringFlags(host, c);
    plugin.Init(&array);
    EXPECT_EQ((std::vector<int>{10, 40, 0, 25, 7}), array.values) << "the array gets the plain levels";
    EXPECT_EQ(1, plugin.Check(&array));
    EXPECT_EQ(Delivered(c), array.values);
  }
}

TEST_F(InitTest, ASecondInitMakesAFreshTableAndLeavesTheFirstAlive) {
  Start({{40, 0, 0}, {20, 1, 0}});
  IChangeVolumeCallback* first = callback();
  IInterface* firstObject = object();

  host.volume.SetChannels({{5, 0, 0}, {6, 1, 0}});
  plugin.Init(&array);
  ASSERT_EQ(2u, host.registry.added.size());
  ASSERT_NE(first, callback());
  EXPECT_NE(firstObject, object());
  EXPECT_EQ((std::vector<int>{5, 6}), array.values);
  EXPECT_EQ((std::vector<int>{5, -6}), Levels(TableOf(callback())));
  EXPECT_EQ(0, plugin.Check(&array));

  first->ChangeVolume(1, 99);  // reaches the first table only
  EXPECT_EQ((std::vector<int>{40, -99}), Levels(TableOf(first)));
  EXPECT_FALSE(TableOf(callback()).bChange);
  EXPECT_EQ(0, plugin.Check(&array)) << "Check follows the latest table";
  callback()->ChangeVolume(0, 7);
  EXPECT_EQ(1, plugin.Check(&array));
  EXPECT_EQ((std::vector<int>{7, -6}), array.values);

  EXPECT_EQ(0, firstObject->Release()) << "the first table is still alive";
  callback()->ChangeMute(0, 1);
  EXPECT_EQ(1, plugin.Check(&array)) << "releasing the first table leaves the second alone";
  EXPECT_EQ((std::vector<int>{-7, -6}), array.values);
}

TEST_F(InitTest, AnInitFromInsideTheHostsCallsDuringInitMakesTheTableCheckReads) {
  // With a Check polled before the inner Init, during the outer fill, or none.
  for (bool polled : {false, true}) {
    SCOPED_TRACE(polled ? "a Check during the outer fill" : "no Check");
    const std::size_t before = host.registry.added.size();
    host.volume.SetChannels({{10, 0, 0}, {20, 1, 0}, {30, 0, 0}});
    FakeIntArray inner(&host.log);
    IChangeVolumeCallback* outer = nullptr;
    host.volume.onIsMute = [&](int index) {
      if (index != 1 || outer != nullptr) return;
      outer = callback();
      if (polled) {
        EXPECT_EQ(0, plugin.Check(&array));
      }
      plugin.Init(&inner);
    };
    plugin.Init(&array);
    host.volume.onIsMute = nullptr;
    ASSERT_EQ(before + 2, host.registry.added.size());
    ASSERT_NE(outer, callback()) << "the inner Init handed over a table of its own";
    EXPECT_EQ((std::vector<int>{10, -20, 30}), Levels(TableOf(outer)))
        << "the outer table is still filled whole";
    outer->ChangeVolume(0, 11);  // reaches the outer table, which Check no longer reads
    EXPECT_EQ(polled ? 1 : 0, plugin.Check(&array)) << "the table made last";
    if (polled) {
      EXPECT_EQ((std::vector<int>{10, -20, 30}), array.values);
    }
    EXPECT_EQ(0, plugin.Check(&array));
  }
}

// A host's Alloc that writes through the count it is only lent.
struct ScribblingArray : FakeIntArray {
  using FakeIntArray::FakeIntArray;
  void Alloc(const int* dims, int numDims) override {
    FakeIntArray::Alloc(dims, numDims);
    *const_cast<int*>(dims) = 1000;
  }
};

TEST_F(InitTest, FillsTheHostsCountWhateverAllocDoesWithIt) {
  // The plug-in's choice: the fill keeps to the count it read.
  host.volume.SetChannels({{10, 0, 0}, {20, 1, 0}});
  ScribblingArray scribbling(&host.log);
  plugin.Init(&scribbling);
  EXPECT_EQ(2, std::count_if(host.log.begin(), host.log.end(), [](const std::string& call) {
              return call.rfind("volume.GetVolume(", 0) == 0;
            }));
  EXPECT_EQ((std::vector<int>{10, -20}), Levels(TableOf(callback())));
}

TEST_F(InitTest, SurvivesTheHostReleasingTheTableFromInsideItsCalls) {
  // The plug-in's choice: the array is still filled, the table stays empty.
  // Released when the callback is handed over, or mid-fill.
  for (int releaseAt : {-1, 0, 1}) {
    SCOPED_TRACE(releaseAt);
    host.volume.SetChannels({{10, 0, 0}, {20, 1, 0}, {30, 0, 0}});
    auto release = [&] { host.registry.added.back()->Release(); };
    host.volume.onSetCallback = [&] {
      if (releaseAt < 0) release();
    };
    host.volume.onGetVolume = [&](int index) {
      if (index == releaseAt) release();
    };
    plugin.Init(&array);
    EXPECT_EQ((std::vector<int>{10, 20, 30}), array.values) << "the host's array is still filled";
    EXPECT_EQ(nullptr, TableOf(callback()).pVolume);
    callback()->ChangeVolume(0, 5);
    EXPECT_EQ(0, plugin.Check(&array));
  }
}

TEST_F(InitTest, WithoutAnArrayDoesNothing) {
  // The plug-in's choice: no array, no lookup and no table.
  host.volume.SetChannels({{10, 0, 0}});
  plugin.Init(nullptr);
  EXPECT_TRUE(host.log.empty()) << "nothing is asked of the host";
  EXPECT_TRUE(host.registry.added.empty());
  EXPECT_EQ(0, plugin.Check(&array)) << "no table was made";

  Start({{10, 0, 0}});
  callback()->ChangeVolume(0, 50);
  plugin.Init(nullptr);
  EXPECT_TRUE(host.log.empty()) << "nothing is asked of the host";
  EXPECT_EQ(1u, host.registry.added.size());
  EXPECT_EQ(1, plugin.Check(&array)) << "the first table is still the one Check reads";
  EXPECT_EQ((std::vector<int>{50}), array.values);
}

// A host whose FindInterface gives null for one or both of the interfaces Init
// needs, and the one message Init then writes to the debug output.
struct MissingInterfaceCase {
  bool giveVolume;
  bool giveRegistry;
  const char* message;
};

constexpr MissingInterfaceCase kMissingInterfaceCases[] = {
    {false, true,
     "\x81\xA1"
     "ERROR - pVolumeControl==NULL - Init FindInterface\n"},
    {true, false,
     "\x81\xA1"
     "ERROR - pRegistry==NULL - Init FindInterface\n"},
    {false, false,
     "\x81\xA1"
     "ERROR - pVolumeControl==NULL - Init FindInterface\n"},
};

TEST_F(InitTest, WhenTheHostLacksAnInterfaceSaysSoAndChangesNothing) {
  // The plug-in's choice: a message naming the first missing interface, and no table.
  Start({{10, 0, 0}, {20, 0, 0}});
  IChangeVolumeCallback* first = callback();
  for (const auto& c : kMissingInterfaceCases) {
    SCOPED_TRACE(c.message);
    host.giveVolume = c.giveVolume;
    host.giveRegistry = c.giveRegistry;
    host.volume.SetChannels({{1, 0, 0}});
    host.log.clear();
    DebugCapture output;
    plugin.Init(&array);
    EXPECT_EQ(c.message, output.Bytes());
    EXPECT_EQ(InterfaceCalls(), host.log);
    EXPECT_EQ(1u, host.registry.added.size());
    EXPECT_EQ(first, callback());
    EXPECT_EQ((std::vector<int>{10, 20}), array.values);
  }
  first->ChangeVolume(1, 21);
  EXPECT_EQ(1, plugin.Check(&array)) << "the first table is still the one Check reads";
  EXPECT_EQ((std::vector<int>{10, 21}), array.values);
}

}  // namespace
