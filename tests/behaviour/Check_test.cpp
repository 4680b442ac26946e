// Check: nothing touched while nothing changed, the copy when something did,
// and what it does with arrays and tables it cannot copy to or from.
#include <gtest/gtest.h>

#include "support/ExpectedCalls.h"
#include "support/PluginFixture.h"

namespace {

class CheckTest : public PluginTest {
protected:
  // Three channels: 10, 40 muted, 30; the array then scribbled on, so that a
  // copy shows in it.
  void StartThree() {
    Start({{10, 0, 0}, {40, 1, 0}, {30, 0, 0}});
    array.values = {-7, -7, -7};
  }
};

TEST_F(CheckTest, WithNothingChangedAnswersFalseAndCallsNothingOnTheArray) {
  StartThree();
  EXPECT_EQ(0, plugin.Check(&array));
  EXPECT_EQ(0, plugin.Check(nullptr));
  EXPECT_TRUE(host.log.empty());
  EXPECT_EQ((std::vector<int>{-7, -7, -7}), array.values);
}

TEST_F(CheckTest, CopiesEverySignedLevelAskingTheSizeBeforeEachElementAndAfterTheLast) {
  StartThree();
  callback()->ChangeVolume(2, 70);
  EXPECT_EQ(1, plugin.Check(&array));
  EXPECT_EQ((std::vector<int>{10, -40, 70}), array.values);
  EXPECT_EQ(CopyCalls(3), host.log);
  host.log.clear();
  EXPECT_EQ(0, plugin.Check(&array)) << "the flag is lowered by the copy";
  EXPECT_TRUE(host.log.empty());
}

TEST_F(CheckTest, DeliversAMuteAsANegativeLevel) {
  Start({{10, 0, 0}, {40, 0, 0}});
  callback()->ChangeMute(1, 1);
  EXPECT_EQ(1, plugin.Check(&array));
  EXPECT_EQ((std::vector<int>{10, -40}), array.values);
}

TEST_F(CheckTest, WithAnEmptyArrayCopiesNothingAndLowersTheFlag) {
  StartThree();
  callback()->ChangeVolume(0, 1);
  FakeIntArray empty(&host.log);
  EXPECT_EQ(1, plugin.Check(&empty));
  EXPECT_EQ(CopyCalls(0), host.log);
  EXPECT_EQ(0, plugin.Check(&array));
}

TEST_F(CheckTest, WithALargerArrayCopiesOnlyTheTablesChannels) {
  // The plug-in's choice: only the table's channels are copied.
  StartThree();
  callback()->ChangeVolume(0, 11);
  FakeIntArray larger(&host.log, {-7, -7, -7, -7, -7});
  EXPECT_EQ(1, plugin.Check(&larger));
  EXPECT_EQ((std::vector<int>{11, -40, 30, -7, -7}), larger.values);
  EXPECT_EQ(CopyCalls(3), host.log);
}

TEST_F(CheckTest, AnElementTheHostGivesNoPointerForIsSkippedByInitAndByTheCopy) {
  // The plug-in's choice: a null element is skipped, the rest still written.
  array.nullAt = 1;
  Start({{10, 0, 0}, {40, 1, 0}, {30, 0, 0}});
  EXPECT_EQ((std::vector<int>{10, 0x5A5A5A5A, 30}), array.values) << "Alloc's leftovers stay in element 1";
  EXPECT_EQ((std::vector<int>{10, -40, 30}), Levels(TableOf(callback()))) << "the table is filled whole";
  array.values = {-7, -7, -7};
  callback()->ChangeVolume(2, 70);
  EXPECT_EQ(1, plugin.Check(&array));
  EXPECT_EQ((std::vector<int>{10, -7, 70}), array.values);
  EXPECT_EQ(CopyCalls(3), host.log) << "the copy goes on past the missing element";
  callback()->ChangeVolume(0, 11);
  FakeIntArray whole(nullptr, {-7, -7, -7});
  EXPECT_EQ(1, plugin.Check(&whole));
  EXPECT_EQ((std::vector<int>{11, -40, 70}), whole.values)
      << "Init filled the table's channel 1 all the same";
}

TEST_F(CheckTest, SurvivesTheHostReleasingTheTableDuringTheCopy) {
  // The plug-in's choice: the copy stops at the released levels and answers true.
  StartThree();
  callback()->ChangeVolume(0, 1);
  array.onGetPtr = [&](int index) {
    if (index == 1) object()->Release();
  };
  EXPECT_EQ(1, plugin.Check(&array)) << "the copy had begun";
  EXPECT_EQ((std::vector<int>{1, -7, -7}), array.values);
  EXPECT_EQ(0, plugin.Check(&array));
}

TEST_F(CheckTest, BeforeAnyInitAnswersFalseAndTouchesNothing) {
  // The plug-in's choice: with no table, no change.
  array.values = {-7, -7};
  EXPECT_EQ(0, plugin.Check(&array));
  EXPECT_EQ(0, plugin.Check(nullptr));
  EXPECT_EQ((std::vector<int>{-7, -7}), array.values);
  EXPECT_TRUE(host.log.empty());
}

TEST_F(CheckTest, WithoutAnArrayKeepsTheChangePending) {
  // The plug-in's choice: a Check with no array leaves the change for the next.
  StartThree();
  callback()->ChangeSubMute(0, 1);
  EXPECT_EQ(0, plugin.Check(nullptr));
  EXPECT_EQ(0, plugin.Check(nullptr));
  EXPECT_EQ(1, plugin.Check(&array));
  EXPECT_EQ((std::vector<int>{-10, -40, 30}), array.values);
  EXPECT_EQ(0, plugin.Check(&array));
}

TEST_F(CheckTest, AfterReleaseAnswersFalseAndLeavesTheArrayAlone) {
  // The plug-in's choice: a released table never delivers again.
  StartThree();
  callback()->ChangeVolume(0, 1);
  ASSERT_EQ(1u, host.registry.added.size());
  EXPECT_EQ(0, object()->Release());
  EXPECT_EQ(0, plugin.Check(&array)) << "the pending change went with the levels";
  EXPECT_TRUE(host.log.empty());
  EXPECT_EQ((std::vector<int>{-7, -7, -7}), array.values);
  // Ignored: no levels to change.
  callback()->ChangeVolume(1, 60);
  callback()->ChangeMute(1, 1);
  callback()->ChangeSubMute(0, 1);
  EXPECT_EQ(0, plugin.Check(&array));
  EXPECT_EQ(0, plugin.Check(nullptr));
  EXPECT_EQ((std::vector<int>{-7, -7, -7}), array.values);
  EXPECT_TRUE(host.log.empty());
}

}  // namespace
