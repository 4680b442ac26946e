// Init against a fake host when the plug-in's own allocations fail: only the
// linked core can be made to fail them (support/FailingAlloc.h). What Init
// does with the host is in tests/behaviour/Init_test.cpp.
#include <gtest/gtest.h>

#include "support/ExpectedCalls.h"
#include "support/FailingAlloc.h"
#include "support/PluginFixture.h"

namespace {

using InitTest = PluginTest;

TEST_F(InitTest, WhenAnAllocationFailsHandsNothingOverAndKeepsTheTable) {
  Start({{10, 0, 0}});
  VolChange* before = g_pVolChange;
  host.volume.SetChannels({{1, 0, 0}, {2, 0, 0}});
  for (int allowed : {0, 1}) {  // the level array fails, or the table does
    host.log.clear();
    {
      AllocationFailure failure(allowed);
      Init(&array);
    }
    EXPECT_EQ(before, g_pVolChange);
    EXPECT_EQ((std::vector<int>{10}), array.values);
    CallLog calls = InterfaceCalls();
    calls.push_back("volume.GetVolumeCount");
    EXPECT_EQ(calls, host.log);
  }
}

}  // namespace
