// A host that misbehaves, against the real DLL: each case runs in its own
// process under CTest, so a crash fails that case alone.
#include <gtest/gtest.h>

#include <climits>

#include "DllFixture.h"
#include "support/DebugCapture.h"
#include "support/MissingInterfaceCases.h"

namespace {

using Robustness = DllTest;

// The report of 50 is left pending across the null Init, so the Check at the end shows that both
// the table and its undelivered change survive.
TEST_F(Robustness, InitWithoutAnArrayChangesNothing) {
  Start({{10, 0, 0}});
  callback()->ChangeVolume(0, 50);
  plugin.Init(nullptr);
  EXPECT_TRUE(host.log.empty()) << "nothing is asked of the host";
  EXPECT_EQ(1u, host.registry.added.size());
  EXPECT_EQ(1, plugin.Check(&array)) << "the first table is still the one Check reads";
  EXPECT_EQ((std::vector<int>{50}), array.values);
}

TEST_F(Robustness, InitWithAnInterfaceMissingSaysSoAndChangesNothing) {
  Start({{10, 0, 0}, {20, 0, 0}});
  // Kept for comparison: an Init that got as far as handing over a new table would replace the
  // callback the host holds.
  IChangeVolumeCallback* first = callback();
  for (const auto& c : kMissingInterfaceCases) {
    host.giveVolume = c.giveVolume;
    host.giveRegistry = c.giveRegistry;
    // One channel at level 1 differs from the first table in size and level, so a table built from
    // it could not pass for the old one.
    host.volume.SetChannels({{1, 0, 0}});
    host.log.clear();
    DebugCapture output;
    plugin.Init(&array);
    EXPECT_EQ(c.message, output.Bytes());
    // Both interfaces are asked for even when the first is missing, and the list ends there: no
    // channel is read and the array is not resized.
    EXPECT_EQ((CallLog{"entry(IHostInterface)", "host.FindInterface(IVolumeControl)",
                       "host.FindInterface(IInterfaceRegistry)"}),
              host.log);
    EXPECT_EQ(1u, host.registry.added.size());
    EXPECT_EQ(first, callback());
    EXPECT_EQ((std::vector<int>{10, 20}), array.values);
  }
  first->ChangeVolume(1, 21);
  EXPECT_EQ(1, plugin.Check(&array)) << "the first table is still the one Check reads";
  EXPECT_EQ((std::vector<int>{10, 21}), array.values);
}

TEST_F(Robustness, ANegativeCountIsNoChannels) {
  host.volume.count = -5;
  plugin.Init(&array);
  // The count of -5 has become 0 by the time the array is sized.
  EXPECT_EQ("array.Alloc(0,1)", host.log.at(4));
  EXPECT_TRUE(array.values.empty());
  ASSERT_EQ(1u, host.registry.added.size());
  ASSERT_NE(nullptr, callback());
  // With no channels even index 0 is outside; -1 and -5 would pass a test against the upper bound
  // alone.
  for (int index : {0, 1, -1, -5}) callback()->ChangeVolume(index, 9);
  // Has room for three elements, so a stray copy would show, which the emptied array could not
  // reveal.
  FakeIntArray larger(nullptr, {1, 2, 3});
  EXPECT_EQ(0, plugin.Check(&larger)) << "no report reached a channel";
  EXPECT_EQ((std::vector<int>{1, 2, 3}), larger.values);
}

TEST_F(Robustness, ReportsForIndexesOutsideTheTableAreIgnored) {
  Start({{10, 0, 0}, {20, 1, 0}, {30, 0, 0}});
  array.values = {-7, -7, -7};
  // -1 and 3 lie just outside the valid range 0 to 2; the others reach the limits of int.
  for (int index : {-1, 3, 4, 1 << 20, INT_MAX, INT_MIN}) {
    callback()->ChangeVolume(index, 99);
    callback()->ChangeMute(index, 1);
    callback()->ChangeSubMute(index, 1);
    EXPECT_EQ(0, plugin.Check(&array)) << index;
  }
  EXPECT_TRUE(host.log.empty()) << "Check asked nothing of the array";
  callback()->ChangeSubMute(2, 0);
  EXPECT_EQ(1, plugin.Check(&array));
  EXPECT_EQ((std::vector<int>{10, -20, 30}), array.values) << "the levels are as Init left them";
}

TEST_F(Robustness, AfterReleaseReportsAndChecksDoNothing) {
  Start({{10, 0, 0}, {20, 0, 0}});
  callback()->ChangeVolume(0, 50);
  // Release drops the levels and the pending 50, but the callback stays callable, as the reports
  // below rely on.
  EXPECT_EQ(0, object()->Release());
  array.values = {-7, -7};
  host.log.clear();
  EXPECT_EQ(0, plugin.Check(&array)) << "the pending change went with the levels";
  // Were one of these reports to raise the change again, the next Check would answer 1.
  callback()->ChangeVolume(1, 60);
  callback()->ChangeMute(1, 1);
  callback()->ChangeSubMute(0, 1);
  EXPECT_EQ(0, plugin.Check(&array));
  EXPECT_EQ(0, plugin.Check(nullptr));
  EXPECT_EQ((std::vector<int>{-7, -7}), array.values);
  EXPECT_TRUE(host.log.empty());
}

TEST_F(Robustness, ALargerArrayGetsOnlyTheTablesChannels) {
  Start({{10, 0, 0}, {20, 1, 0}});
  FakeIntArray larger(nullptr, {-7, -7, -7, -7, -7});
  callback()->ChangeVolume(0, 11);
  EXPECT_EQ(1, plugin.Check(&larger));
  // The copy stops at the table's two channels, not at the array's five elements, so the last
  // three keep their -7.
  EXPECT_EQ((std::vector<int>{11, -20, -7, -7, -7}), larger.values);
}

TEST_F(Robustness, AnElementTheHostGivesNoPointerForIsSkippedByInitAndByCheck) {
  // Must be set before Start, because Init already asks for the element pointers.
  array.nullAt = 1;
  Start({{10, 0, 0}, {40, 1, 0}, {30, 0, 0}});
  EXPECT_EQ((std::vector<int>{10, 0x5A5A5A5A, 30}), array.values) << "Alloc's leftovers stay in element 1";
  array.values = {-7, -7, -7};
  callback()->ChangeVolume(2, 70);
  EXPECT_EQ(1, plugin.Check(&array));
  EXPECT_EQ((std::vector<int>{10, -7, 70}), array.values);
  // The size is asked before each element and once more to end the loop, giving four GetSize calls
  // for three elements; the null pointer at 1 skips that element without ending the copy.
  EXPECT_EQ((CallLog{"array.GetSize", "array.GetPtr(0)", "array.GetSize", "array.GetPtr(1)", "array.GetSize",
                     "array.GetPtr(2)", "array.GetSize"}),
            host.log);
  // The previous Check used up the pending change, so a new report is needed before the second
  // array gets anything.
  callback()->ChangeVolume(0, 11);
  FakeIntArray whole(nullptr, {-7, -7, -7});
  EXPECT_EQ(1, plugin.Check(&whole));
  EXPECT_EQ((std::vector<int>{11, -40, 70}), whole.values)
      << "Init filled the table's channel 1 all the same";
}

// Depends on a process of its own: a table left by an earlier Init would be the one Check reads.
TEST_F(Robustness, CheckBeforeInitAnswersFalseAndTouchesNothing) {
  array.values = {-7, -7};
  EXPECT_EQ(0, plugin.Check(&array));
  EXPECT_EQ(0, plugin.Check(nullptr));
  EXPECT_EQ((std::vector<int>{-7, -7}), array.values);
  EXPECT_TRUE(host.log.empty());
}

TEST_F(Robustness, CheckWithoutAnArrayKeepsTheChangePending) {
  Start({{10, 0, 0}, {20, 0, 0}});
  callback()->ChangeMute(1, 1);
  // A null array answers 0 before the pending change is used up, however often it is passed, so
  // the later Check still delivers -20.
  EXPECT_EQ(0, plugin.Check(nullptr));
  EXPECT_EQ(0, plugin.Check(nullptr));
  EXPECT_EQ(1, plugin.Check(&array));
  EXPECT_EQ((std::vector<int>{10, -20}), array.values);
  EXPECT_EQ(0, plugin.Check(&array));
}

}  // namespace
