// The order of a report against a Check, made deterministic: the competing
// call is made at the moment one side is half done, from the sync points that
// test builds compile into the level table and Check. Whichever side wins, the
// change reaches the array by the next Check at the latest.
#include <gtest/gtest.h>

#include "level/SyncPoint.h"
#include "support/PluginFixture.h"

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

}  // namespace
