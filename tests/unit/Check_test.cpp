// Check: nothing touched while nothing changed, the copy when something did,
// and what it does with arrays and tables it cannot copy to or from.
#include <gtest/gtest.h>

#include "support/PluginFixture.h"

namespace {

class CheckTest : public PluginTest {
protected:
  // Three channels: 10, 40 muted, 30; the array then scribbled on, so that a
  // copy shows in it.
  void StartThree() {
    Start({{10, 0, 0}, {40, 1, 0}, {30, 0, 0}});
    array.values = {-7, -7, -7};
    // Kept so that a test can report changes through the callback Init gave the host, as the host
    // itself would.
    callback = host.volume.callback;
  }
  IChangeVolumeCallback* callback = nullptr;
};

// The array still holds -7 everywhere, though the table's levels differ: with the flag down, Check
// answers before it looks at the array, so even a null one is accepted.
TEST_F(CheckTest, WithNothingChangedAnswersFalseAndCallsNothingOnTheArray) {
  StartThree();
  EXPECT_FALSE(Check(&array));
  EXPECT_FALSE(Check(nullptr));
  EXPECT_TRUE(host.log.empty());
  EXPECT_EQ((std::vector<int>{-7, -7, -7}), array.values);
}

// Three elements take four GetSize calls, since the size is asked again ahead of each step and
// once more to end the loop. Channel 1 arrives as -40 because its mute is kept in the sign.
TEST_F(CheckTest, CopiesEverySignedLevelAskingTheSizeBeforeEachElementAndAfterTheLast) {
  StartThree();
  callback->ChangeVolume(2, 70);
  EXPECT_TRUE(Check(&array));
  EXPECT_EQ((std::vector<int>{10, -40, 70}), array.values);
  EXPECT_EQ((CallLog{"array.GetSize", "array.GetPtr(0)", "array.GetSize", "array.GetPtr(1)", "array.GetSize",
                     "array.GetPtr(2)", "array.GetSize"}),
            host.log);
  host.log.clear();
  EXPECT_FALSE(Check(&array)) << "the flag is lowered by the copy";
  EXPECT_TRUE(host.log.empty());
}

TEST_F(CheckTest, DeliversAMuteAsANegativeLevel) {
  Start({{10, 0, 0}, {40, 0, 0}});
  host.volume.callback->ChangeMute(1, 1);
  EXPECT_TRUE(Check(&array));
  EXPECT_EQ((std::vector<int>{10, -40}), array.values);
}

// A size of 0 ends the copy at the first question, yet the answer is true and the flag goes down.
// The real array is therefore not told of level 1 by the next Check.
TEST_F(CheckTest, WithAnEmptyArrayCopiesNothingAndLowersTheFlag) {
  StartThree();
  callback->ChangeVolume(0, 1);
  FakeIntArray empty(&host.log);
  EXPECT_TRUE(Check(&empty));
  EXPECT_EQ(CallLog{"array.GetSize"}, host.log);
  EXPECT_FALSE(Check(&array));
}

// The table's three channels bound the copy as well as the array's size, so elements 3 and 4 keep
// -7. The size is still asked a fourth time before the loop stops.
TEST_F(CheckTest, WithALargerArrayCopiesOnlyTheTablesChannels) {
  StartThree();
  callback->ChangeVolume(0, 11);
  FakeIntArray larger(&host.log, {-7, -7, -7, -7, -7});
  EXPECT_TRUE(Check(&larger));
  EXPECT_EQ((std::vector<int>{11, -40, 30, -7, -7}), larger.values);
  EXPECT_EQ((CallLog{"array.GetSize", "array.GetPtr(0)", "array.GetSize", "array.GetPtr(1)", "array.GetSize",
                     "array.GetPtr(2)", "array.GetSize"}),
            host.log);
}

TEST_F(CheckTest, AnElementTheHostGivesNoPointerForIsSkippedByInitAndByTheCopy) {
  array.nullAt = 1;
  Start({{10, 0, 0}, {40, 1, 0}, {30, 0, 0}});
  EXPECT_EQ((std::vector<int>{10, 0x5A5A5A5A, 30}), array.values) << "Alloc's leftovers stay in element 1";
  EXPECT_EQ((std::vector<int>{10, -40, 30}), Levels(g_pVolChange)) << "the table is filled whole";
  // Overwritten so that the copy's own skip shows: element 1 must keep -7 although the table holds
  // -40 for it.
  array.values = {-7, -7, -7};
  host.volume.callback->ChangeVolume(2, 70);
  EXPECT_TRUE(Check(&array));
  EXPECT_EQ((std::vector<int>{10, -7, 70}), array.values);
  EXPECT_EQ((CallLog{"array.GetSize", "array.GetPtr(0)", "array.GetSize", "array.GetPtr(1)", "array.GetSize",
                     "array.GetPtr(2)", "array.GetSize"}),
            host.log)
      << "the copy goes on past the missing element";
}

// Element 0 has received its 1 when the release comes from inside GetPtr(1). Element 1 stays -7
// although its pointer was handed out, so the copy has to look at the levels again after each call
// into the host.
TEST_F(CheckTest, SurvivesTheHostReleasingTheTableDuringTheCopy) {
  StartThree();
  callback->ChangeVolume(0, 1);
  array.onGetPtr = [&](int index) {
    if (index == 1) host.registry.added[0]->Release();
  };
  EXPECT_TRUE(Check(&array)) << "the copy had begun";
  EXPECT_EQ((std::vector<int>{1, -7, -7}), array.values);
  EXPECT_FALSE(Check(&array));
}

TEST_F(CheckTest, BeforeAnyInitAnswersFalse) {
  FakeIntArray any(&host.log, {1});
  EXPECT_FALSE(Check(&any));
  EXPECT_FALSE(Check(nullptr));
  EXPECT_TRUE(host.log.empty());
}

// A null array must not lower the flag, or the sub-mute that turns 10 into -10 would never be
// delivered.
TEST_F(CheckTest, WithoutAnArrayKeepsTheChangePending) {
  StartThree();
  callback->ChangeSubMute(0, 1);
  EXPECT_FALSE(Check(nullptr));
  EXPECT_TRUE(Check(&array));
  EXPECT_EQ((std::vector<int>{-10, -40, 30}), array.values);
}

TEST_F(CheckTest, AfterReleaseAnswersFalseAndLeavesTheArrayAlone) {
  StartThree();
  callback->ChangeVolume(0, 1);
  ASSERT_EQ(1u, host.registry.added.size());
  // The count reaches 0, but the object stays usable: a host may still call the callback it holds,
  // as the report further down does.
  EXPECT_EQ(0, host.registry.added[0]->Release());
  EXPECT_FALSE(Check(&array));
  EXPECT_TRUE(host.log.empty());
  EXPECT_EQ((std::vector<int>{-7, -7, -7}), array.values);
  callback->ChangeVolume(0, 2);  // ignored: no levels to change
  EXPECT_FALSE(Check(&array));
}

}  // namespace
