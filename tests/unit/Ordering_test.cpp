// The order of a report against a Check, and of two writers on one channel,
// made deterministic: the competing call is made at the moment one side is
// half done, from the sync points that test builds compile into the level
// table and Check. Whichever side wins, the change reaches the array by the
// next Check at the latest, and neither writer undoes the other.
#include <gtest/gtest.h>

#include <optional>

#include "level/SyncPoint.h"
#include "support/PluginFixture.h"
#include "support/Reports.h"

namespace {

class Ordering : public PluginTest {
protected:
  Ordering() { current = this; }
  ~Ordering() override {
    g_pSyncPointHook = nullptr;
    current = nullptr;
  }

  // Runs `competitor` once, the first time `point` is reached.
  void At(SyncPoint point, std::function<void()> competitor) {
    point_ = point;
    competitor_ = std::move(competitor);
    g_pSyncPointHook = [](SyncPoint reached) {
      if (reached != current->point_ || !current->competitor_) return;
      auto competitor = std::move(current->competitor_);
      current->competitor_ = nullptr;
      competitor();
    };
  }
  bool Ran() const { return !competitor_; }

  static Ordering* current;
  SyncPoint point_{};
  std::function<void()> competitor_;
};
Ordering* Ordering::current = nullptr;

TEST_F(Ordering, ACheckBetweenAReportsLevelAndItsFlagLeavesTheChangeForTheNextCheck) {
  // Flag lowered before the report, or still raised by an earlier one.
  for (bool pending : {false, true}) {
    SCOPED_TRACE(pending ? "an earlier change pending" : "nothing pending");
    Start({{10, 0, 0}, {20, 1, 0}});
    if (pending) host.volume.callback->ChangeVolume(0, 11);
    FakeIntArray competing(nullptr, {0, 0});
    At(SyncPoint::ReportStored, [&] { Check(&competing); });
    host.volume.callback->ChangeVolume(1, 70);
    ASSERT_TRUE(Ran());
    EXPECT_TRUE(Check(&array));
    EXPECT_EQ((std::vector<int>{pending ? 11 : 10, -70}), array.values);
  }
}

TEST_F(Ordering, AReportAfterCheckLoweredTheFlagReachesTheArray) {
  Start({{10, 0, 0}, {20, 1, 0}});
  host.volume.callback->ChangeVolume(0, 11);
  At(SyncPoint::CheckLowered, [&] { host.volume.callback->ChangeVolume(1, 70); });
  EXPECT_TRUE(Check(&array));
  ASSERT_TRUE(Ran());
  EXPECT_TRUE(Check(&array)) << "the report raised the flag again";
  EXPECT_EQ((std::vector<int>{11, -70}), array.values);
}

TEST_F(Ordering, AReportOnAChannelAlreadyCopiedIsPendingForTheNextCheck) {
  Start({{10, 0, 0}, {20, 1, 0}});
  host.volume.callback->ChangeVolume(1, 21);
  array.onGetPtr = [&](int index) {
    if (index == 1) host.volume.callback->ChangeVolume(0, 12);  // channel 0 is copied already
  };
  EXPECT_TRUE(Check(&array));
  EXPECT_EQ((std::vector<int>{10, -21}), array.values);
  array.onGetPtr = nullptr;
  EXPECT_TRUE(Check(&array));
  EXPECT_EQ((std::vector<int>{12, -21}), array.values);
}

// Two writers on channel 1: the first has read the level and not yet
// written it when the second report is made. The first then finishes from
// what the second left, as if it had come after it; a first writer that
// wrote what it computed from its read would undo the second.
struct SecondWriter {
  const char* name;
  std::optional<Change> first;  // a report; none: the fill's mute mark, the host answering IsMute true
  Change second;
  int kept;  // channel 1 after the next Check: the second writer, then the first
};

const SecondWriter kSecondWriters[] = {
    {"level, then a mute made in between", Change{Report::Volume, 70}, {Report::Mute, 1}, -70},
    {"mute, then a level made in between", Change{Report::Mute, 1}, {Report::Volume, 70}, -70},
    {"level, then a sub-mute made in between", Change{Report::Volume, 70}, {Report::SubMute, 1}, -70},
    {"sub-mute, then a level made in between", Change{Report::SubMute, 1}, {Report::Volume, 70}, -70},
    {"cleared sub-mute, then a mute made in between", Change{Report::SubMute, 0}, {Report::Mute, 1}, -40},
    {"the fill's mute mark, then a level made in between", std::nullopt, {Report::Volume, 70}, -70},
    {"the fill's mute mark, then a level of 0 made in between", std::nullopt, {Report::Volume, 0}, 0},
};

TEST_F(Ordering, AReportMadeWhileAnotherWriterOnItsChannelIsHalfDoneIsKept) {
  for (const SecondWriter& c : kSecondWriters) {
    SCOPED_TRACE(c.name);
    const std::vector<FakeChannel> channels = {{10, 0, 0}, {40, static_cast<ByteBool>(c.first ? 0 : 1), 0}};
    auto second = [&] { Send(host.volume.callback, 1, c.second); };
    if (c.first) {
      Start(channels);
      At(SyncPoint::LevelRead, second);
      Send(host.volume.callback, 1, *c.first);
    } else {
      At(SyncPoint::LevelRead, second);  // the fill's mark of channel 1 reads first
      Start(channels);
    }
    ASSERT_TRUE(Ran());
    g_pSyncPointHook = nullptr;
    EXPECT_TRUE(Check(&array));
    EXPECT_EQ((std::vector<int>{10, c.kept}), array.values);
  }
}

}  // namespace
