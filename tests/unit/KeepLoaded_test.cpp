// When Init keeps the plug-in's module loaded: only once it hands the host a
// table, and again at the next such Init when the pin failed. Native only:
// the pins are counted and failed on request through the platform layer.
// Each case needs a process in which nothing was pinned yet, as CTest gives
// it (one case per process); run with the rest of the suite, it is skipped.
#include <gtest/gtest.h>

#include "support/FailingAlloc.h"
#include "support/FailingPin.h"
#include "support/PluginFixture.h"

namespace {

class KeepLoadedTest : public PluginTest {
protected:
  void SetUp() override {
    if (Pins().asked != 0) GTEST_SKIP() << "an earlier case in this process asked for the pin";
  }
};

TEST_F(KeepLoadedTest, AnInitThatHandsNothingOverDoesNotPin) {
  host.volume.SetChannels({{10, 0, 0}});
  Init(nullptr);
  host.entryAnswers = false;
  Init(&array);
  host.entryAnswers = true;
  host.giveVolume = false;
  Init(&array);
  host.giveVolume = true;
  for (int allowed : {0, 1}) {  // the level array fails, or the table does
    AllocationFailure failure(allowed);
    Init(&array);
  }
  ASSERT_TRUE(host.registry.added.empty()) << "no Init above hands over a table";
  EXPECT_EQ(0, Pins().asked);
}

TEST_F(KeepLoadedTest, AFailedPinStillHandsOverTheTableAndTheNextInitPins) {
  {
    PinFailure failure;
    Start({{10, 0, 0}, {20, 1, 0}});
  }
  EXPECT_EQ(1, Pins().asked);
  EXPECT_EQ(0, Pins().pinned);
  ASSERT_EQ(1u, host.registry.added.size());
  EXPECT_EQ(static_cast<IChangeVolumeCallback*>(g_pVolChange), host.volume.callback);
  EXPECT_EQ((std::vector<int>{10, 20}), array.values);
  EXPECT_EQ((std::vector<int>{10, -20}), Levels(*g_pVolChange));

  Init(&array);
  EXPECT_EQ(2, Pins().asked) << "the next Init that hands over a table tries again";
  EXPECT_EQ(1, Pins().pinned);
  EXPECT_EQ(2u, host.registry.added.size());

  // The plug-in's choice: once pinned, later Inits do not ask again.
  Init(&array);
  EXPECT_EQ(2, Pins().asked);
}

}  // namespace
