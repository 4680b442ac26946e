// Fills that overlap, step by step: an Init from inside the host's calls
// during another (the inner one begins last and ends first), and Inits on two
// threads at once (the one that began last may end last). The table of the
// fill that began last is the one Check reads; a Check during either fill
// has it delivered by the next one.
#include "plugin/LatestTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "level/SyncPoint.h"
#include "plugin/NewTable.h"
#include "plugin/exports.h"
#include "support/FakeHost.h"
#include "support/Races.h"

namespace {

struct Overlap {
  const char* name;
  const char* steps;  // b, c: that fill begins; B, C: it ends; k: a Check, which must answer false
  char reads;         // whose table Check reads at the end
  bool delivered;     // whether the first Check at the end answers true
};

const Overlap kOverlaps[] = {
    {"one fill", "bB", 'b', false},
    {"one fill with a Check", "bkB", 'b', true},
    {"nested", "bcCB", 'c', false},
    {"nested, a Check before the inner fill", "bkcCB", 'c', true},
    {"nested, a Check during the inner fill", "bckCB", 'c', true},
    {"siblings", "bcBC", 'c', false},
    {"siblings, a Check between their ends", "bcBkC", 'c', true},
    {"siblings, a Check before the second begins", "bkcBC", 'c', true},
};

TEST(LatestTable, OfOverlappingFillsTheOneThatBeganLastIsRead) {
  for (const Overlap& o : kOverlaps) {
    SCOPED_TRACE(o.name);
    g_pVolChange = nullptr;
    VolChange* tables[2] = {NewTable(1), NewTable(1)};
    unsigned tickets[2] = {};
    FakeIntArray array(nullptr, {-7});
    for (const char* step = o.steps; *step != '\0'; ++step) {
      switch (*step) {
        case 'b':
        case 'c': tickets[*step - 'b'] = BeginFill(); break;
        case 'B':
        case 'C': EndFill(tables[*step - 'B'], tickets[*step - 'B']); break;
        case 'k': EXPECT_FALSE(Check(&array)) << "a Check at step " << step - o.steps; break;
      }
    }
    EXPECT_EQ(tables[o.reads - 'b'], g_pVolChange);
    EXPECT_EQ(o.delivered, Check(&array));
    EXPECT_EQ(o.delivered ? 0 : -7, array.values[0]);
    EXPECT_FALSE(Check(&array));
    for (VolChange* table : tables) {
      table->Release();
      std::free(table);
    }
  }
  g_pVolChange = nullptr;
}

}  // namespace

namespace {

// A fill that has taken its ticket when another begins, fills and publishes
// in full: the other began last, and its table stays the one Check reads.
TEST(LatestTable, AFillOvertakenBeforeItHidesTheTableLeavesTheLaterOnePublished) {
  g_pVolChange = nullptr;
  VolChange* first = NewTable(1);
  VolChange* second = NewTable(1);
  static VolChange* s_second;
  s_second = second;
  g_pSyncPointHook = [](SyncPoint point) {
    if (point != SyncPoint::FillTicketTaken) return;
    g_pSyncPointHook = nullptr;
    EndFill(s_second, BeginFill());
  };
  const unsigned ticket = BeginFill();
  ASSERT_EQ(nullptr, g_pSyncPointHook) << "the second fill ran";
  EndFill(first, ticket);
  EXPECT_EQ(second, g_pVolChange);
  second->ChangeVolume(0, 5);
  FakeIntArray array(nullptr, {-7});
  EXPECT_TRUE(Check(&array));
  EXPECT_EQ(5, array.values[0]);
  for (VolChange* table : {first, second}) {
    table->Release();
    std::free(table);
  }
  g_pVolChange = nullptr;
}

// The same on the real processor: two threads each begin and end a fill in
// every round, one of them after a delay swept over 0-63 pauses. The table of
// the fill with the later ticket must be the one Check reads.
TEST(LatestTable, OfTwoFillsOnTwoThreadsTheOneThatBeganLastIsRead) {
  VolChange* tables[2] = {NewTable(1), NewTable(1)};
  unsigned tickets[2] = {};
  RaceTally tally;
  tally.rounds = RunRounds(
      400000, std::chrono::milliseconds(2000), [&](long) { g_pVolChange = nullptr; },
      [&](int which, long round) {
        if (which == round % 2) Spin(static_cast<int>(round / 2 % 64));
        tickets[which] = BeginFill();
        EndFill(tables[which], tickets[which]);
      },
      [&](long round) {
        VolChange* const last = tables[tickets[1] > tickets[0] ? 1 : 0];
        if (g_pVolChange != last) {
          Tally(tally,
                "round " + std::to_string(round) + ": Check reads " +
                    (g_pVolChange == tables[0] || g_pVolChange == tables[1] ? "the earlier fill's table"
                                                                            : "a stand-in"));
        }
      });
  std::printf("%ld rounds, %ld left Check on the wrong table\n", tally.rounds, tally.losses);
  EXPECT_EQ(0, tally.losses) << tally.firstLosses;
  for (VolChange* table : tables) {
    table->Release();
    std::free(table);
  }
  g_pVolChange = nullptr;
}

}  // namespace
