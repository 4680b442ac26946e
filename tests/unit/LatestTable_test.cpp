// Fills that overlap, step by step: an Init from inside the host's calls
// during another (the inner one begins last and ends first), and Inits on two
// threads at once. While any fill is open Check answers false; once none is,
// Check reads the table of the fill that began last, delivered by the first
// Check when one answered false during any of the fills.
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

// Tables for the fills of one case, released and freed at its end; g_pVolChange
// cleared before and after. [init-thread] The test's one thread.
struct Tables {
  explicit Tables(int n) {
    g_pVolChange = nullptr;
    for (int i = 0; i < n; ++i) list.push_back(NewTable(1));
  }
  ~Tables() {
    for (VolChange* table : list) {
      table->Release();
      std::free(table);
    }
    g_pVolChange = nullptr;
  }
  VolChange* operator[](int i) const { return list[static_cast<std::size_t>(i)]; }
  std::vector<VolChange*> list;
};

struct Overlap {
  const char* name;
  const char*
      steps;   // b, c, d: that table's fill begins; B, C, D: a fill ends; k: a Check, which must answer false
  char reads;  // whose table Check reads at the end
  bool delivered;  // whether the first Check at the end answers true
};

const Overlap kOverlaps[] = {
    {"one fill", "bB", 'b', false},
    {"one fill with a Check", "bkB", 'b', true},
    {"nested", "bcCB", 'c', false},
    {"nested, a Check before the inner fill", "bkcCB", 'c', true},
    {"nested, a Check during the inner fill", "bckCB", 'c', true},
    {"nested, a Check after the inner fill", "bcCkB", 'c', true},
    {"two nested in a row", "bcCdDB", 'd', false},
    {"two nested in a row after a Check", "bkcCdDB", 'd', true},
    {"two nested in a row, a Check between them", "bcCkdDB", 'd', true},
    {"nested two deep", "bcdDCB", 'd', false},
    {"nested two deep, a Check in the deepest", "bcdkDCB", 'd', true},
    {"siblings", "bcBC", 'c', false},
    {"siblings, a Check between their ends", "bcBkC", 'c', true},
    {"siblings, a Check before the second begins", "bkcBC", 'c', true},
};

TEST(LatestTable, WhileAnyFillIsOpenCheckAnswersFalseThenReadsTheTableBegunLast) {
  for (const Overlap& o : kOverlaps) {
    SCOPED_TRACE(o.name);
    Tables tables(3);
    CallLog log;
    FakeIntArray array(&log, {-7});
    for (const char* step = o.steps; *step != '\0'; ++step) {
      switch (*step) {
        case 'b':
        case 'c':
        case 'd': BeginFill(tables[*step - 'b']); break;
        case 'B':
        case 'C':
        case 'D': EndFill(); break;
        case 'k':
          EXPECT_FALSE(Check(&array)) << "a Check at step " << step - o.steps;
          EXPECT_EQ(CallLog{}, log) << "a Check during a fill calls nothing on the array";
          break;
      }
    }
    EXPECT_EQ(tables[o.reads - 'b'], g_pVolChange);
    EXPECT_EQ(o.delivered, Check(&array));
    EXPECT_EQ(o.delivered ? 0 : -7, array.values[0]);
    EXPECT_FALSE(Check(&array));
  }
}

// The sync points below run the competing call on the test's one thread, at
// the named moment of the fill or of Check.
void RunAt(SyncPoint at, void (*action)()) {
  static SyncPoint s_at;
  static void (*s_action)();
  s_at = at;
  s_action = action;
  g_pSyncPointHook = [](SyncPoint point) {
    if (point != s_at) return;
    g_pSyncPointHook = nullptr;
    s_action();
  };
}

// One fill that has counted itself open when a whole other one begins and
// ends, as on another thread: the other leaves publishing to the fill still
// open, and a Check during that fill answers false, also when an earlier
// table was published (flag raised or lowered) or none. The first Check after
// both delivers the table of the fill that named itself last.
TEST(LatestTable, AFillOvertakenBeforeItNamesItsTableStillHidesEveryTable) {
  enum class Before { NoTable, TableFlagLowered, TableFlagRaised };
  for (Before before : {Before::NoTable, Before::TableFlagLowered, Before::TableFlagRaised}) {
    SCOPED_TRACE(static_cast<int>(before));
    Tables tables(3);
    if (before != Before::NoTable) {
      BeginFill(tables[2]);
      EndFill();
      if (before == Before::TableFlagRaised) tables[2]->ChangeVolume(0, 3);
    }
    static VolChange* s_other;
    s_other = tables[1];
    RunAt(SyncPoint::FillCounted, [] {
      BeginFill(s_other);
      EndFill();
    });
    BeginFill(tables[0]);
    ASSERT_EQ(nullptr, g_pSyncPointHook) << "the other fill ran";
    CallLog log;
    FakeIntArray array(&log, {-7});
    EXPECT_FALSE(Check(&array)) << "a Check during the overtaken fill";
    EXPECT_EQ(CallLog{}, log);
    EndFill();
    EXPECT_EQ(tables[0], g_pVolChange) << "the fill that named its table last";
    EXPECT_TRUE(Check(&array)) << "the first Check after both";
    EXPECT_EQ(0, array.values[0]);
  }
}

// A Check that found the fill's stand-in and is overtaken there by the end of
// the fill began during the fill: it delivers the filled table, also with no
// report pending, so a host that saw it answer false would have had the next
// one deliver.
TEST(LatestTable, ACheckStraddlingTheEndOfTheFillDeliversTheFilledTable) {
  Tables tables(1);
  BeginFill(tables[0]);
  tables[0]->StoreLevel(0, 4);
  RunAt(SyncPoint::CheckFoundFilling, [] { EndFill(); });
  FakeIntArray array(nullptr, {-7});
  EXPECT_TRUE(Check(&array)) << "the Check that straddled the end of the fill";
  ASSERT_EQ(nullptr, g_pSyncPointHook) << "the fill ended inside the Check";
  EXPECT_EQ(4, array.values[0]);
  EXPECT_FALSE(Check(&array));
}

// A Check that notes the fill between the last EndFill's read of the stand-in
// and its publication: the publication is tried again, with the flag raised.
TEST(LatestTable, ACheckNotingTheFillAsItEndsHasTheTablePublishedAndDelivered) {
  Tables tables(1);
  BeginFill(tables[0]);
  RunAt(SyncPoint::FillsClosed, [] {
    FakeIntArray array(nullptr, {-7});
    EXPECT_FALSE(Check(&array)) << "a Check as the fill ends";
  });
  EndFill();
  ASSERT_EQ(nullptr, g_pSyncPointHook) << "the Check ran";
  EXPECT_EQ(tables[0], g_pVolChange) << "Check is not left on a stand-in";
  FakeIntArray array(nullptr, {-7});
  EXPECT_TRUE(Check(&array)) << "the first Check after the fill";
}

// Two fills on two threads on the real processor, one side's delay swept over
// 0-63 pauses, a poller on a third: Check never copies a table whose fill has
// not ended, and once both have returned it reads one of the two tables,
// never a stand-in. (Which one is the host's race: each thread hands the host
// its callback, and the host keeps one.)
TEST(LatestTable, TwoFillsOnTwoThreadsLeaveCheckOnACompleteTable) {
  Tables tables(2);
  RaceTally tally;
  OneIntArray array;
  tally.rounds = RunRounds<3>(
      400000, std::chrono::milliseconds(2000),
      [&](long) {
        g_pVolChange = nullptr;
        for (int i = 0; i < 2; ++i) {
          tables[i]->pVolume[0] = -1;  // not yet filled
          tables[i]->bChange = false;
        }
        array.value = 0;
      },
      [&](int which, long round) {
        if (which == 2) {
          Spin(static_cast<int>(round % 64));
          if (Check(&array) && array.value == -1)
            Tally(tally, "round " + std::to_string(round) + ": copied unfilled");
          return;
        }
        if (which == round / 64 % 2) Spin(static_cast<int>(round % 64));
        BeginFill(tables[which]);
        std::atomic_ref<int>(tables[which]->pVolume[0]).store(1 + which, std::memory_order_relaxed);
        EndFill();
      },
      [&](long round) {
        if (g_pVolChange != tables[0] && g_pVolChange != tables[1]) {
          Tally(tally, "round " + std::to_string(round) + ": Check is left on a stand-in");
        }
      });
  std::printf("%ld rounds, %ld went wrong\n", tally.rounds, tally.losses);
  EXPECT_EQ(0, tally.losses) << tally.firstLosses;
}

}  // namespace
