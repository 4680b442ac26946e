// The table Init hands over, as the host uses it: reports of levels and mute
// flags delivered by Check once each, reports for channels it does not have,
// and the registry's object.
#include "support/Reports.h"

#include <gtest/gtest.h>

#include <climits>

#include "support/ExpectedCalls.h"
#include "support/PluginFixture.h"

namespace {

// Plays the host's side of the table: each test fills one through Start, sends reports through the
// callback and lets Check copy the outcome into the array. A report on a channel of the table
// leaves a change pending; the next Check writes every level, negative for a muted channel, and
// answers 1, after which Check answers 0 until another report.
class ReportTest : public PluginTest {
protected:
  // 40, 20 muted, 0 with its second flag, 30 with its second flag.
  void StartFour() { Start({{40, 0, 0}, {20, 1, 0}, {0, 0, 1}, {30, 0, 0x80}}); }
};

TEST_F(ReportTest, ChecksDeliverSignedLevelsOncePerChange) {
  StartFour();
  EXPECT_EQ(0, plugin.Check(&array)) << "nothing changed since Init";
  EXPECT_TRUE(host.log.empty()) << "and nothing was asked of the array";
  // Init writes levels without a sign: channels 1 and 3 read 20 and 30 here, and -20 and -30 only
  // after a delivery.
  EXPECT_EQ((std::vector<int>{40, 20, 0, 30}), array.values);

  callback()->ChangeVolume(0, 55);
  EXPECT_EQ(1, plugin.Check(&array));
  EXPECT_EQ((std::vector<int>{55, -20, 0, -30}), array.values);
  EXPECT_EQ(CopyCalls(4), host.log);
  host.log.clear();
  EXPECT_EQ(0, plugin.Check(&array));
  EXPECT_TRUE(host.log.empty());

  // The steps build on each other, so their order matters. The mute state lives in the level's
  // sign: 35 reported on -20 gives -35, while channel 2, muted at 0, has no sign to keep and goes
  // to 10.
  const struct {
    const char* what;
    int channel;
    Change change;
    std::vector<int> levels;
  } steps[] = {
      {"muted channel keeps its sign", 1, {Report::Volume, 35}, {55, -35, 0, -30}},
      {"mute", 0, {Report::Mute, 1}, {-55, -35, 0, -30}},
      {"unmute", 1, {Report::Mute, 0}, {-55, 35, 0, -30}},
      {"second flag set", 1, {Report::SubMute, 1}, {-55, -35, 0, -30}},
      {"second flag cleared keeps the sign", 1, {Report::SubMute, 0}, {-55, -35, 0, -30}},
      {"muted at level 0 reads as unmuted", 2, {Report::Volume, 10}, {-55, -35, 10, -30}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    Send(callback(), step.channel, step.change);
    EXPECT_EQ(1, plugin.Check(&array));
    EXPECT_EQ(step.levels, array.values);
    EXPECT_EQ(0, plugin.Check(&array));
  }
}

TEST_F(ReportTest, ReportsForIndexesOutsideTheTableAreIgnored) {
  Start({{10, 0, 0}, {20, 1, 0}, {30, 0, 0}});
  array.values = {-7, -7, -7};
  for (int index : {-1, 3, 4, 1 << 20, INT_MAX, INT_MIN}) {
    callback()->ChangeVolume(index, 99);
    callback()->ChangeMute(index, 1);
    callback()->ChangeSubMute(index, 1);
    EXPECT_EQ(0, plugin.Check(&array)) << index;
  }
  EXPECT_TRUE(host.log.empty()) << "Check asked nothing of the array";
  // Clearing a flag that is not set changes no level but still raises the change, so Check copies
  // the whole table and would show a stray 99.
  callback()->ChangeSubMute(2, 0);
  EXPECT_EQ(1, plugin.Check(&array));
  EXPECT_EQ((std::vector<int>{10, -20, 30}), array.values) << "the levels are as Init left them";
}

TEST_F(ReportTest, TheRegistrysObjectCountsNothing) {
  StartFour();
  IInterface* registered = object();
  EXPECT_EQ(1, registered->AddRef());
  EXPECT_EQ(1, registered->AddRef());
  EXPECT_EQ(0, registered->Release());
  EXPECT_EQ(0, registered->Release()) << "a second Release finds nothing to free";
  // Still answers 1 after two Releases, so the answers are fixed and not a running count.
  EXPECT_EQ(1, registered->AddRef());
}

}  // namespace
