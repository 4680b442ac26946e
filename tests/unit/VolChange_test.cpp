// The level table on its own: the sign rules, the flag, the index guard and
// the life of the level array.
#include "level/VolChange.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/Reports.h"

namespace {

// A table over a copy of levels, allocated as the plug-in allocates it.
struct Table {
  explicit Table(std::vector<int> levels) {
    t.pVolume = static_cast<int*>(std::calloc(levels.size() + 1, sizeof(int)));
    if (!levels.empty()) std::memcpy(t.pVolume, levels.data(), levels.size() * sizeof(int));
    t.bChange = false;
    t.nCount = static_cast<int>(levels.size());
  }
  ~Table() { t.Release(); }
  VolChange t;
};

struct SignCase {
  Change change;
  int stored;
  int expected;
};

void PrintTo(const SignCase& c, std::ostream* os) {
  *os << c.change << " on " << c.stored << " -> " << c.expected;
}

class SignRules : public testing::TestWithParam<SignCase> {};

TEST_P(SignRules, StoreTheLevelWithTheMuteStateInItsSign) {
  const SignCase& c = GetParam();
  Table table({7, c.stored, 9});
  Send(&table.t, 1, c.change);
  EXPECT_EQ(c.expected, table.t.pVolume[1]);
  EXPECT_EQ(7, table.t.pVolume[0]);
  EXPECT_EQ(9, table.t.pVolume[2]);
  // Every report raises the flag, also one that changes no value.
  EXPECT_TRUE(table.t.bChange);
}

INSTANTIATE_TEST_SUITE_P(Table, SignRules,
                         testing::Values(
                             // A new level keeps the stored sign; zero counts as not muted.
                             SignCase{{Report::Volume, 50}, -30, -50}, SignCase{{Report::Volume, 50}, 30, 50},
                             SignCase{{Report::Volume, 50}, 0, 50}, SignCase{{Report::Volume, 0}, -30, 0},
                             // The first mute flag sets or clears the sign.
                             SignCase{{Report::Mute, 1}, 30, -30}, SignCase{{Report::Mute, 1}, -30, -30},
                             SignCase{{Report::Mute, 0}, -30, 30}, SignCase{{Report::Mute, 0}, 30, 30},
                             SignCase{{Report::Mute, 1}, 0, 0},
                             // The second can set it but never clears it.
                             SignCase{{Report::SubMute, 1}, 30, -30},
                             SignCase{{Report::SubMute, 0}, -30, -30}, SignCase{{Report::SubMute, 0}, 30, 30},
                             SignCase{{Report::SubMute, 1}, -30, -30},
                             // Any nonzero byte is true.
                             SignCase{{Report::Mute, 0x80}, 30, -30}, SignCase{{Report::Mute, 0xFF}, 30, -30},
                             SignCase{{Report::SubMute, 0x02}, 30, -30},
                             // Out-of-range host values wrap as the host's arithmetic does, no overflow.
                             SignCase{{Report::Volume, INT_MIN}, -1, INT_MIN},
                             SignCase{{Report::Mute, 0}, INT_MIN, INT_MIN},
                             SignCase{{Report::SubMute, 1}, INT_MIN, INT_MIN}));

TEST(LevelTable, MutedAtZeroReadsAsNotMutedSoALaterLevelIsPositive) {
  Table table({0});
  table.t.ChangeMute(0, 1);
  EXPECT_EQ(0, table.t.pVolume[0]);
  table.t.ChangeVolume(0, 50);
  EXPECT_EQ(50, table.t.pVolume[0]);
}

TEST(LevelTable, IgnoresReportsOutsideTheChannels) {
  Table table({1, 2});
  for (int index : {-1, 2, INT_MAX, INT_MIN}) {
    table.t.ChangeVolume(index, 5);
    table.t.ChangeMute(index, 1);
    table.t.ChangeSubMute(index, 1);
  }
  EXPECT_EQ(1, table.t.pVolume[0]);
  EXPECT_EQ(2, table.t.pVolume[1]);
  EXPECT_EQ(0, table.t.pVolume[2]) << "the element past the channels";
  EXPECT_FALSE(table.t.bChange);
}

TEST(LevelTable, AddRefKeepsNoCountAndReleaseFreesTheLevelsOnce) {
  Table table({1, 2});
  IInterface& object = table.t;
  EXPECT_EQ(1, object.AddRef());
  EXPECT_EQ(1, object.AddRef());
  table.t.bChange = true;
  EXPECT_EQ(0, object.Release());
  EXPECT_EQ(nullptr, table.t.pVolume);
  EXPECT_TRUE(table.t.bChange) << "Release leaves the flag alone";
  EXPECT_EQ(0, object.Release()) << "a second Release finds nothing to free";
}

TEST(LevelTable, IgnoresReportsAfterRelease) {
  Table table({1, 2});
  table.t.Release();
  table.t.ChangeVolume(0, 5);
  table.t.ChangeMute(1, 1);
  table.t.ChangeSubMute(1, 1);
  EXPECT_FALSE(table.t.bChange);
}

TEST(LevelTable, HasTheHostsLayout) {
  Table table({});
  auto* object = reinterpret_cast<char*>(&table.t);
  EXPECT_EQ(object, reinterpret_cast<char*>(static_cast<IChangeVolumeCallback*>(&table.t)));
  EXPECT_EQ(object + sizeof(void*), reinterpret_cast<char*>(static_cast<IInterface*>(&table.t)));
  EXPECT_EQ(object + 2 * sizeof(void*), reinterpret_cast<char*>(&table.t.pVolume));
  EXPECT_EQ(object + 3 * sizeof(void*), reinterpret_cast<char*>(&table.t.bChange));
  static_assert(sizeof(bool) == 1 && sizeof(ByteBool) == 1);
}

}  // namespace
