// The races only the processor makes, natively: two threads reporting on one
// channel, Check against a report on one channel, a poller and a reporter
// throughout Init, and the fill's store against a host thread's mute
// (tests/support/Races.h).
// ThreadSanitizer watches them under the tsan preset but cannot see a store
// waiting in the processor's store buffer; the rounds themselves can.
#include "support/Races.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "support/PluginFixture.h"

namespace {

using namespace std::chrono_literals;

using Races = PluginTest;

// A table Init made, released and freed once no Check can reach it.
void DropTable(IInterface* object) {
  auto* table = static_cast<VolChange*>(object);
  table->Release();
  std::free(table);
}

TEST_F(Races, TwoThreadsReportingOnOneChannelKeepBothReports) {
  Start({{10, 0, 0}});
  const RaceTally tally = RaceTwoReports(host.volume.callback, Check, 400000, 2000ms);
  std::printf("%ld rounds, %ld lost a report\n", tally.rounds, tally.losses);
  EXPECT_EQ(0, tally.losses) << tally.firstLosses;
}

TEST_F(Races, AReportDuringTheCopyReachesTheArrayByTheNextCheck) {
  Start({{10, 0, 0}, {20, 0, 0}});
  const RaceTally tally = RaceCheckAgainstAReport(host.volume.callback, Check, 1000000, 2000ms);
  std::printf("%ld rounds, %ld lost a report\n", tally.rounds, tally.losses);
  EXPECT_EQ(0, tally.losses) << tally.firstLosses;
}

TEST_F(Races, APollerThroughoutInitLeavesEveryLevelToTheCheckAfterIt) {
  QuietHost quiet;
  quiet.Install();
  library.Install(&QuietHost::Entry);
  const RaceTally tally = RacePollerThroughoutInit(quiet, Init, Check, DropTable, 200000, 2000ms);
  std::printf("%ld rounds, %ld lost a report or a level\n", tally.rounds, tally.losses);
  EXPECT_EQ(0, tally.losses) << tally.firstLosses;
}

TEST_F(Races, AMuteSetAndReportedWhileTheFillAsksTheHostIsKept) {
  QuietHost quiet;
  quiet.Install();
  library.Install(&QuietHost::Entry);
  const RaceTally tally = RaceMuteAgainstTheFill(quiet, Init, Check, DropTable, 1000000, 2000ms);
  std::printf("%ld rounds, %ld lost the mute\n", tally.rounds, tally.losses);
  EXPECT_EQ(0, tally.losses) << tally.firstLosses;
}

}  // namespace
