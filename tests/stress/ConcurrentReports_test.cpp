// Change reports from host threads of their own while another thread polls
// Check without pause, in rounds that each end with every thread stopped:
// then one more Check leaves the array holding exactly what the reports
// imply, by the tests' model of a channel, and the Check after it answers
// false. Compiled into stress_tests against the linked core and into
// dll_tests against the DLL under Wine (support/Plugin.h). Bounded: each
// reporter stops after maxReports reports in a round, and no report or round
// starts once the case's time has passed.
//
// Each channel is reported on by one thread here, so that the tests' model
// of it has one order to follow; reports on different channels, and Check
// running against any of them, must lose nothing. Two threads racing on one
// channel are in Races_test.cpp.
#include <gtest/gtest.h>
#include <immintrin.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/ChannelModel.h"
#include "support/PluginFixture.h"
#include "support/Reports.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kChannels = 16;
constexpr int kUnset = 0x5A5A5A5A;  // in the poller's array before its first copy

struct Case {
  const char* name;
  int reporters;        // threads reporting on the latest table, on disjoint channels
  bool onEarlierTable;  // one more thread reports on a table an earlier Init made
  bool slowArray;       // the host's array is slow to hand out elements: Check spends its time copying
  int rounds;
  long maxReports;  // per reporting thread and round
  Clock::duration maxTime;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A channel a reporting thread owns: its index and the model of what it holds.
struct Owned {
  int index;
  ChannelModel* model;
  int reports = 0;  // ChangeVolume calls so far, which make its levels distinct
};

// [any-thread] Random changes on the owned channels until the bounds (the
// clock is read every 64 reports, so at least 64 however late the thread
// starts); returns how many it reported. Levels are index + kChannels * n, so
// each ChangeVolume gives its channel a level no other report gives it; a
// mute byte is zero half the time, else any other byte.
long ReportChanges(IChangeVolumeCallback* table, std::vector<Owned>& owned, std::minstd_rand& random,
                   long maxReports, Clock::time_point deadline) {
  long reports = 0;
  do {
    Owned& channel = owned[random() % owned.size()];
    const int mute = random() % 2 != 0 ? static_cast<int>(1 + random() % 255) : 0;
    Change change{ReportKind(static_cast<unsigned>(random())), mute};
    if (change.report == Report::Volume) change.arg = channel.index + kChannels * ++channel.reports;
    Apply(*channel.model, change);
    Send(table, channel.index, change);
    ++reports;
  } while (reports < maxReports && (reports % 64 != 0 || Clock::now() < deadline));
  return reports;
}

// The host's polling side: its array and what its Checks saw. Used by one
// thread at a time: the poller during a round, the test's thread between.
struct Poller {
  explicit Poller(bool slow) {
    if (slow) {
      array.onGetPtr = [](int) {
        for (int spin = 0; spin < 200; ++spin) _mm_pause();
      };
    }
  }

  // One Check; answers what it answered and records what it delivered.
  bool Poll(Plugin::CheckFn check) {
    ++checks;
    if (check(&array) == 0) {
      if (array.values != last) ++touchedOnFalse;
      return false;
    }
    ++copies;
    for (int i = 0; i < kChannels; ++i) {
      if (array.values[i] != last[i]) seen[i].push_back(array.values[i]);
    }
    last = array.values;
    return true;
  }

  FakeIntArray array{nullptr, std::vector<int>(kChannels, kUnset)};
  std::vector<int> last = array.values;
  long checks = 0;
  long copies = 0;          // checks that answered true
  long touchedOnFalse = 0;  // false answers after which the array differed
  std::vector<std::vector<int>> seen = std::vector<std::vector<int>>(kChannels);  // repeats folded
};

std::vector<int> LevelsOf(const std::vector<ChannelModel>& models) {
  std::vector<int> levels;
  for (const ChannelModel& model : models) levels.push_back(model.level());
  return levels;
}

// One reporting thread's channels, its random source and its count.
struct Reporter {
  IChangeVolumeCallback* table;
  std::vector<Owned> owned;
  std::minstd_rand random;
  long reports = 0;
};

class ConcurrentReports : public PluginTest, public testing::WithParamInterface<Case> {
protected:
  // Channel i starts at level i, muted when i % 3 is 1, its second flag set
  // when i % 4 is 2.
  static std::vector<FakeChannel> StartChannels() {
    std::vector<FakeChannel> channels;
    for (int i = 0; i < kChannels; ++i) {
      channels.push_back({i, static_cast<ByteBool>(i % 3 == 1), static_cast<ByteBool>(i % 4 == 2)});
    }
    return channels;
  }
  static std::vector<ChannelModel> StartModels() {
    std::vector<ChannelModel> models;
    for (const FakeChannel& c : StartChannels()) models.emplace_back(c.level, c.mute != 0 || c.subMute != 0);
    return models;
  }
};

TEST_P(ConcurrentReports, LoseNoChangeAndDeliverOnlyLevelsTheChannelsHeld) {
  const Case& c = GetParam();
  IChangeVolumeCallback* earlier = nullptr;
  if (c.onEarlierTable) {
    Start(StartChannels());
    earlier = callback();
  }
  Start(StartChannels());
  std::vector<ChannelModel> models = StartModels();
  std::vector<ChannelModel> earlierModels = StartModels();

  std::vector<Reporter> reporters;
  for (int r = 0; r < c.reporters; ++r) {
    reporters.push_back({callback(), {}, std::minstd_rand(17u + r)});
    for (int i = r; i < kChannels; i += c.reporters) reporters.back().owned.push_back({i, &models[i]});
  }
  if (earlier != nullptr) {
    reporters.push_back({earlier, {}, std::minstd_rand(99u)});
    for (int i = 0; i < kChannels; ++i) reporters.back().owned.push_back({i, &earlierModels[i]});
  }

  Poller poller(c.slowArray);
  const Clock::time_point begin = Clock::now();
  const Clock::time_point deadline = begin + c.maxTime;
  int rounds = 0;
  for (; rounds < c.rounds && (rounds == 0 || Clock::now() < deadline); ++rounds) {
    std::atomic<bool> stop{false};
    std::thread polling([&] {
      while (!stop.load(std::memory_order_acquire)) poller.Poll(plugin.Check);
    });
    std::vector<std::thread> reporting;
    for (Reporter& reporter : reporters) {
      reporting.emplace_back([&c, deadline, r = &reporter] {
        r->reports += ReportChanges(r->table, r->owned, r->random, c.maxReports, deadline);
      });
    }
    for (std::thread& thread : reporting) thread.join();
    stop.store(true, std::memory_order_release);
    polling.join();

    // Whether or not the poller's last Check caught the last reports, after
    // one more the array holds them all; then nothing is pending.
    const bool copied = poller.Poll(plugin.Check);
    ASSERT_EQ(LevelsOf(models), poller.array.values)
        << "round " << rounds << ": "
        << (copied ? "the check after the reporters stopped" : "the poller's last copy")
        << " missed a change";
    ASSERT_FALSE(poller.Poll(plugin.Check)) << "round " << rounds;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  long total = 0;
  for (const Reporter& r : reporters) total += r.reports;
  std::printf("%s: %d rounds, %ld reports by %zu threads in %.2f s; %ld checks, %ld copies\n", c.name, rounds,
              total, reporters.size(), seconds, poller.checks, poller.copies);

  EXPECT_EQ(0, poller.touchedOnFalse) << "Check answered false and still wrote to the array";
  for (int i = 0; i < kChannels; ++i) {
    EXPECT_TRUE(InOrderWithin(poller.seen[i], models[i].held()))
        << "channel " << i << ": a level it never held, or an older one after a newer";
  }
  if (earlier != nullptr) {
    EXPECT_EQ(LevelsOf(earlierModels), Levels(TableOf(earlier)))
        << "reports on the earlier table reach that table alone";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Threads, ConcurrentReports,
    testing::Values(Case{"OneReporter", 1, false, false, 1, 1000000, 2s},
                    Case{"FourReporters", 4, false, false, 1, 1000000, 2s},
                    Case{"TwoReportersAndOneOnAnEarlierTable", 2, true, false, 1, 1000000, 2s},
                    Case{"ThreeReportersInRoundsOnASlowArray", 3, false, true, 20, 20000, 10s}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
