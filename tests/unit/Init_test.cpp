// Init against a fake host: the order of its calls, what it writes where, and
// what it does with a host that answers badly.
#include <gtest/gtest.h>

#include <climits>

#include "support/CheckDuringInitCases.h"
#include "support/DebugCapture.h"
#include "support/FlagReportCases.h"
#include "support/MissingInterfaceCases.h"
#include "support/PluginFixture.h"
#ifdef FADEWATCH_FAILING_ALLOC
#include "support/FailingAlloc.h"
#endif

namespace {

using InitTest = PluginTest;

// Channel 0 is muted, which already settles its sign, so IsSubMute(0) is not asked; channel 1
// needs both answers. The array is sized and the table handed over before the first level is read,
// so reports can arrive during the fill.
TEST_F(InitTest, AsksTheHostInOrderAndSkipsTheSecondFlagOfAMutedChannel) {
  host.volume.SetChannels({{10, 1, 0}, {20, 0, 0}});
  Init(&array);
  EXPECT_EQ((CallLog{"entry(IHostInterface)", "host.FindInterface(IVolumeControl)",
                     "host.FindInterface(IInterfaceRegistry)", "volume.GetVolumeCount", "array.Alloc(2,1)",
                     "registry.AddInterface", "volume.SetChangeVolumeCallback", "array.GetPtr(0)",
                     "volume.GetVolume(0)", "volume.IsMute(0)", "array.GetPtr(1)", "volume.GetVolume(1)",
                     "volume.IsMute(1)", "volume.IsSubMute(1)"}),
            host.log);
}

TEST_F(InitTest, HandsOverBothPartsOfOneTable) {
  host.volume.SetChannels({{10, 0, 0}});
  Init(&array);
  VolChange* table = g_pVolChange;
  ASSERT_NE(nullptr, table);
  ASSERT_EQ(1u, host.registry.added.size());
  // The casts to the base types make these two comparisons hold wherever each base lies inside the
  // object.
  EXPECT_EQ(static_cast<IInterface*>(table), host.registry.added[0]);
  EXPECT_EQ(static_cast<IChangeVolumeCallback*>(table), host.volume.callback);
  // Compared as raw addresses, this one also demands that the callback part sits at the very start
  // of the table.
  EXPECT_EQ(static_cast<void*>(table), static_cast<void*>(host.volume.callback));
}

TEST_F(InitTest, FillsTheArrayWithPlainLevelsAndTheTableWithSignedOnes) {
  // Mute bytes other than 1 count as true; level 0 muted stays 0.
  Start({{10, 0, 0}, {40, 1, 0}, {30, 0, 0x80}, {25, 0x02, 0xFF}, {0, 1, 1}});
  // The caller's array gets 40 for the muted channel, while the table holds -40; the sign reaches
  // an array only through a later Check.
  EXPECT_EQ((std::vector<int>{10, 40, 30, 25, 0}), array.values);
  EXPECT_EQ((std::vector<int>{10, -40, -30, -25, 0}), Levels(g_pVolChange));
  EXPECT_FALSE(g_pVolChange->bChange);
  FakeIntArray other(&host.log, {1, 2, 3, 4, 5});
  EXPECT_FALSE(Check(&other)) << "no change is reported until the host reports one";
  EXPECT_TRUE(host.log.empty());
}

TEST_F(InitTest, WithNoChannelsStillHandsOverBothParts) {
  Start({});
  EXPECT_TRUE(array.values.empty());
  ASSERT_NE(nullptr, g_pVolChange);
  EXPECT_EQ(0, g_pVolChange->nCount);
  EXPECT_FALSE(g_pVolChange->bChange);
  EXPECT_EQ(1u, host.registry.added.size());
  EXPECT_NE(nullptr, host.volume.callback);
}

TEST_F(InitTest, TreatsANegativeCountAsNoChannels) {
  host.volume.count = -3;
  Init(&array);
  // Entries 0 to 3 are the lookup, the two interface requests and GetVolumeCount, so the Alloc
  // call is entry 4. It must carry the clamped 0, not -3.
  EXPECT_EQ("array.Alloc(0,1)", host.log.at(4));
  ASSERT_NE(nullptr, g_pVolChange);
  EXPECT_EQ(0, g_pVolChange->nCount);
  // The opening bracket in the search text keeps GetVolumeCount, which is called, from matching.
  for (const auto& call : host.log) EXPECT_EQ(std::string::npos, call.find("GetVolume(")) << call;
}

// A host may report or be polled as soon as it has the callback, so the levels must be defined by
// then. Seeing {0, 0} and not {10, -20} also shows that the fill has not begun.
TEST_F(InitTest, LevelsAreZeroBeforeTheCallbackIsHandedOver) {
  host.volume.SetChannels({{10, 0, 0}, {20, 1, 0}});
  std::vector<int> seen;
  host.volume.onSetCallback = [&] { seen = Levels(static_cast<VolChange*>(host.registry.added.back())); };
  Init(&array);
  EXPECT_EQ((std::vector<int>{0, 0}), seen);
}

TEST_F(InitTest, AReportDuringTheFillSurvivesOnlyForChannelsAlreadyFilled) {
  host.volume.SetChannels({{10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {0, 0, 0}});
  host.volume.onGetVolume = [&](int index) {
    if (index != 1) return;
    host.volume.callback->ChangeVolume(0, 77);  // filled already: stays
    host.volume.callback->ChangeVolume(2, 55);  // not yet filled: overwritten
    host.volume.callback->ChangeVolume(3, 55);  // likewise, by the host's 0
  };
  Init(&array);
  EXPECT_EQ((std::vector<int>{77, 20, 30, 0}), Levels(g_pVolChange));
  // The fill must not lower the flag at its end, or the 77 reported for channel 0 would never be
  // delivered.
  EXPECT_TRUE(g_pVolChange->bChange);
  EXPECT_TRUE(Check(&array));
  EXPECT_EQ((std::vector<int>{77, 20, 30, 0}), array.values);
}

TEST_F(InitTest, KeepsAReportMadeWhileTheHostAnswersTheMuteQuestions) {
  for (const FlagReportCase& c : kFlagReportCases) {
    SCOPED_TRACE(c.name);
    host.volume.SetChannels(FlagReportChannels());
    ReportDuringFlags(host, c);
    // Every case runs on the same host, but each Init makes a fresh table, so a report from one
    // case cannot show up in the next.
    Init(&array);
    EXPECT_EQ((std::vector<int>{10, 40, 0, 25, 7}), array.values) << "the array gets the plain levels";
    EXPECT_TRUE(Check(&array));
    EXPECT_EQ(Delivered(c), array.values);
  }
}

TEST_F(InitTest, ASecondInitMakesAFreshTableAndLeavesTheFirstAlive) {
  Start({{10, 0, 0}, {20, 0, 0}});
  VolChange* first = g_pVolChange;
  IChangeVolumeCallback* firstCallback = host.volume.callback;
  host.volume.SetChannels({{5, 1, 0}});
  Init(&array);
  VolChange* second = g_pVolChange;
  ASSERT_NE(first, second);
  EXPECT_EQ(2u, host.registry.added.size());
  EXPECT_EQ((std::vector<int>{-5}), Levels(second));

  firstCallback->ChangeVolume(1, 99);  // reaches the first table only
  EXPECT_EQ((std::vector<int>{10, 99}), Levels(first));
  EXPECT_FALSE(second->bChange);
  // The report raised the flag of the first table, which Check no longer looks at.
  EXPECT_FALSE(Check(&array)) << "Check sees the latest table only";
}

TEST_F(InitTest, AnInitFromInsideTheHostsCallsDuringInitMakesTheTableCheckReads) {
  // With a Check polled before the inner Init, during the outer fill, or none.
  for (bool polled : {false, true}) {
    SCOPED_TRACE(polled ? "a Check during the outer fill" : "no Check");
    // The registry keeps the tables of the earlier round, so this round's two are found from here:
    // the outer one at this index, the inner one right after it.
    const std::size_t before = host.registry.added.size();
    host.volume.SetChannels({{10, 0, 0}, {20, 1, 0}, {30, 0, 0}});
    FakeIntArray inner(&host.log);
    bool nested = false;
    host.volume.onIsMute = [&](int index) {
      // The inner Init asks IsMute(1) too; without this guard, set before that call, it would
      // start yet another Init without end.
      if (index != 1 || nested) return;
      nested = true;
      if (polled) {
        EXPECT_FALSE(Check(&array));
      }
      Init(&inner);
    };
    Init(&array);
    ASSERT_EQ(before + 2, host.registry.added.size());
    auto* outerTable = static_cast<VolChange*>(host.registry.added[before]);
    auto* innerTable = static_cast<VolChange*>(host.registry.added[before + 1]);
    EXPECT_EQ(innerTable, g_pVolChange) << "the table made last";
    EXPECT_EQ((std::vector<int>{10, -20, 30}), Levels(outerTable)) << "the outer table is still filled whole";
    // No report was made, so only the Check that answered false during the outer fill makes this
    // one deliver. The levels then come from the inner table, although that poll came before it
    // was made.
    EXPECT_EQ(polled, Check(&array));
    if (polled) {
      EXPECT_EQ((std::vector<int>{10, -20, 30}), array.values);
    }
    EXPECT_FALSE(Check(&array));
  }
}

// A host's Alloc that writes through the count it is only lent.
struct ScribblingArray : FakeIntArray {
  using FakeIntArray::FakeIntArray;
  // The base call runs first, so the array is sized with the true count before the lent one is
  // overwritten.
  void Alloc(const int* dims, int numDims) override {
    FakeIntArray::Alloc(dims, numDims);
    *const_cast<int*>(dims) = 1000;
  }
};

// Init must not take its loop bound from the int it lent to Alloc: reading it back would give 1000
// channels instead of 2.
TEST_F(InitTest, FillsTheHostsCountWhateverAllocDoesWithIt) {
  host.volume.SetChannels({{10, 0, 0}, {20, 1, 0}});
  ScribblingArray scribbling(&host.log);
  Init(&scribbling);
  // A find from the back that may only match at position 0 is a test for a prefix; the bracket
  // again leaves GetVolumeCount out.
  EXPECT_EQ(2, std::count_if(host.log.begin(), host.log.end(), [](const std::string& call) {
              return call.rfind("volume.GetVolume(", 0) == 0;
            }));
  EXPECT_EQ((std::vector<int>{10, -20}), Levels(g_pVolChange));
}

TEST_F(InitTest, SurvivesTheHostReleasingTheTableFromInsideItsCalls) {
  // Released when the callback is handed over, or mid-fill.
  for (int releaseAt : {-1, 0, 1}) {
    host.volume.SetChannels({{10, 0, 0}, {20, 1, 0}, {30, 0, 0}});
    // Looks up the newest table when it runs, not here, so each round releases the table made by
    // its own Init.
    auto release = [&] { host.registry.added.back()->Release(); };
    host.volume.onSetCallback = [&] {
      if (releaseAt < 0) release();
    };
    // No channel has index -1, so the round that releases at the handover does not release a
    // second time here.
    host.volume.onGetVolume = [&](int index) {
      if (index == releaseAt) release();
    };
    Init(&array);
    EXPECT_EQ((std::vector<int>{10, 20, 30}), array.values) << "the host's array is still filled";
    // A released table loses its levels but remains the one Check looks at. The fill has to test
    // for this after each call into the host, while it goes on writing to the host's array.
    EXPECT_EQ(nullptr, g_pVolChange->pVolume);
    // The host still holds the callback after its release; a report through it must be ignored and
    // must not raise the flag.
    host.volume.callback->ChangeVolume(0, 5);
    EXPECT_FALSE(Check(&array));
  }
}

// Not even the host's entry is called: the null array is noticed before the lookup.
TEST_F(InitTest, WithoutAnArrayDoesNothing) {
  host.volume.SetChannels({{10, 0, 0}});
  Init(nullptr);
  EXPECT_TRUE(host.log.empty());
  EXPECT_EQ(nullptr, g_pVolChange);
}

TEST_F(InitTest, WhenTheHostLacksAnInterfaceSaysSoAndChangesNothing) {
  Start({{10, 0, 0}});
  VolChange* before = g_pVolChange;
  for (const auto& c : kMissingInterfaceCases) {
    host.giveVolume = c.giveVolume;
    host.giveRegistry = c.giveRegistry;
    host.log.clear();
    // Made anew in each round, so that it holds the message of this case alone.
    DebugCapture output;
    Init(&array);
    EXPECT_EQ(c.message, output.Bytes());
    EXPECT_EQ(before, g_pVolChange);
    // The same three calls are expected whichever interface is withheld: both are requested before
    // Init acts on a missing one, and it stops before asking for the channel count.
    EXPECT_EQ((CallLog{"entry(IHostInterface)", "host.FindInterface(IVolumeControl)",
                       "host.FindInterface(IInterfaceRegistry)"}),
              host.log);
  }
}

#ifdef FADEWATCH_FAILING_ALLOC
TEST_F(InitTest, WhenAnAllocationFailsHandsNothingOverAndKeepsTheTable) {
  Start({{10, 0, 0}});
  VolChange* before = g_pVolChange;
  host.volume.SetChannels({{1, 0, 0}, {2, 0, 0}});
  for (int allowed : {0, 1}) {  // the level array fails, or the table does
    host.log.clear();
    {
      // The number is how many allocations still succeed: with 0 the first one fails, with 1 the
      // second. The block ends the failures before the checks below, which allocate strings and
      // vectors themselves.
      AllocationFailure failure(allowed);
      Init(&array);
    }
    EXPECT_EQ(before, g_pVolChange);
    EXPECT_EQ((std::vector<int>{10}), array.values);
    // No Alloc is logged: both allocations come before the host's array is touched, which is why
    // it keeps its old single 10 although the host now has two channels.
    EXPECT_EQ((CallLog{"entry(IHostInterface)", "host.FindInterface(IVolumeControl)",
                       "host.FindInterface(IInterfaceRegistry)", "volume.GetVolumeCount"}),
              host.log);
  }
}
#endif

}  // namespace

namespace {

class CheckDuringInit : public PluginTest, public testing::WithParamInterface<CheckDuringInitCase> {};

TEST_P(CheckDuringInit, AnswersFalseAndTheFirstCheckAfterInitDeliversEveryLevel) {
  // The scenario lives in a shared helper that is given Init and Check as arguments, so the steps
  // do not depend on how the two are reached.
  PlayCheckDuringInit(host, array, GetParam(), Init, Check);
}

INSTANTIATE_TEST_SUITE_P(Inside, CheckDuringInit, testing::ValuesIn(CheckDuringInitCases()),
                         CheckDuringInitName);

}  // namespace
