// The races only the processor makes (tests/support/Races.h): two threads
// reporting on one channel, Check against a report on one channel, a poller
// and a reporter throughout Init, and the fill's store against a host
// thread's mute. Compiled into stress_tests against the linked core and into
// dll_tests against the DLL under Wine (support/Plugin.h).
// ThreadSanitizer watches them under the tsan preset but cannot see a store
// waiting in the processor's store buffer; the rounds themselves can.
#include "support/Races.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "support/PluginFixture.h"

namespace {

using namespace std::chrono_literals;

class Races : public PluginTest {
protected:
  // For rounds of Init: a host that logs nothing, reached through the host
  // library in place of the fake host.
  QuietHost& Quiet() {
    quiet_.Install();
    library->Install(&QuietHost::Entry);
    return quiet_;
  }

private:
  QuietHost quiet_;
};

// Prints the rounds run and how many of them went wrong; any is a failure.
void ExpectNoLoss(const RaceTally& tally, const char* what) {
  std::printf("%ld rounds, %ld %s\n", tally.rounds, tally.losses, what);
  EXPECT_EQ(0, tally.losses) << tally.firstLosses;
}

TEST_F(Races, TwoThreadsReportingOnOneChannelKeepBothReports) {
  Start({{10, 0, 0}});
  const RaceTally tally = RaceTwoReports(callback(), plugin.Check, 400000, 2000ms);
  ExpectNoLoss(tally, "lost a report");
}

TEST_F(Races, AReportDuringTheCopyReachesTheArrayByTheNextCheck) {
  Start({{10, 0, 0}, {20, 0, 0}});
  const RaceTally tally = RaceCheckAgainstAReport(callback(), plugin.Check, 1000000, 2000ms);
  ExpectNoLoss(tally, "lost a report");
}

TEST_F(Races, APollerThroughoutInitLeavesEveryLevelToTheCheckAfterIt) {
  const RaceTally tally =
      RacePollerThroughoutInit(Quiet(), plugin.Init, plugin.Check, &Plugin::DropTable, 200000, 2000ms);
  ExpectNoLoss(tally, "lost a report or a level");
}

TEST_F(Races, AMuteSetAndReportedWhileTheFillAsksTheHostIsKept) {
  const RaceTally tally =
      RaceMuteAgainstTheFill(Quiet(), plugin.Init, plugin.Check, &Plugin::DropTable, 1000000, 2000ms);
  ExpectNoLoss(tally, "lost the mute");
}

}  // namespace
