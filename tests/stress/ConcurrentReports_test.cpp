// Change reports from host threads of their own while another thread polls
// Check without pause. Bounded: each reporter stops after kMaxReports reports
// or when kMaxTime has passed, whichever comes first.
//
// Each channel is reported on by one thread here, so that the tests' model
// of it has one order to follow; reports on different channels, and Check
// running against any of them, must lose nothing. Two threads racing on one
// channel are in Races_test.cpp.
#include <gtest/gtest.h>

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

constexpr int kChannels = 16;
constexpr long kMaxReports = 1000000;  // per reporting thread
constexpr auto kMaxTime = std::chrono::seconds(2);
constexpr int kUnset = 0x5A5A5A5A;  // in the poller's array before its first copy

struct Case {
  const char* name;
  int reporters;        // threads reporting on the latest table, on disjoint channels
  bool onEarlierTable;  // one more thread reports on a table an earlier Init made
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A channel a reporting thread owns: its index and the model of what it holds.
struct Owned {
  int index;
  ChannelModel* model;
  int reports = 0;  // ChangeVolume calls so far, which make its levels distinct
};

// [reporting thread] Random changes on the owned channels until the bounds
// (the clock is read every 64 reports, so at least 64 however late the thread
// starts); returns how many it reported. Levels are index + kChannels * n, so
// each ChangeVolume gives its channel a level no other report gives any channel.
long ReportChanges(IChangeVolumeCallback* table, std::vector<Owned> owned, unsigned seed,
                   Clock::time_point deadline) {
  static constexpr ByteBool kTrue[] = {1, 0x80, 0xFF};
  std::minstd_rand random(seed);
  long reports = 0;
  do {
    Owned& channel = owned[random() % owned.size()];
    const ByteBool mute = random() % 2 != 0 ? kTrue[random() % 3] : 0;
    Change change{static_cast<Report>(random() % 3), mute};
    if (change.report == Report::Volume) change.arg = channel.index + kChannels * ++channel.reports;
    Apply(*channel.model, change);
    Send(table, channel.index, change);
    ++reports;
  } while (reports < kMaxReports && (reports % 64 != 0 || Clock::now() < deadline));
  return reports;
}

// What the polling thread saw.
struct Polled {
  long checks = 0;
  long copies = 0;          // checks that answered true
  long touchedOnFalse = 0;  // false answers after which the array differed
  std::vector<std::vector<int>> seen = std::vector<std::vector<int>>(kChannels);  // repeats folded
};

// [polling thread] Checks until stop is raised; array belongs to this thread.
void PollChanges(const std::atomic<bool>& stop, FakeIntArray& array, Polled& polled) {
  std::vector<int> last = array.values;
  while (!stop.load(std::memory_order_acquire)) {
    ++polled.checks;
    if (!Check(&array)) {
      if (array.values != last) ++polled.touchedOnFalse;
      continue;
    }
    ++polled.copies;
    for (int i = 0; i < kChannels; ++i) {
      if (array.values[i] != last[i]) polled.seen[i].push_back(array.values[i]);
    }
    last = array.values;
  }
}

std::vector<int> LevelsOf(const std::vector<ChannelModel>& models) {
  std::vector<int> levels;
  for (const ChannelModel& model : models) levels.push_back(model.level());
  return levels;
}

class ConcurrentReports : public PluginTest, public testing::WithParamInterface<Case> {
protected:
  // Channel i starts at level i, muted when i is odd.
  static std::vector<FakeChannel> StartChannels() {
    std::vector<FakeChannel> channels;
    for (int i = 0; i < kChannels; ++i) channels.push_back({i, static_cast<ByteBool>(i % 2), 0});
    return channels;
  }
  static std::vector<ChannelModel> StartModels() {
    std::vector<ChannelModel> models;
    for (int i = 0; i < kChannels; ++i) models.emplace_back(i, i % 2 != 0);
    return models;
  }
};

TEST_P(ConcurrentReports, LoseNoChangeAndDeliverOnlyLevelsTheChannelsHeld) {
  const Case& c = GetParam();
  IChangeVolumeCallback* earlier = nullptr;
  if (c.onEarlierTable) {
    Start(StartChannels());
    earlier = host.volume.callback;
  }
  Start(StartChannels());
  IChangeVolumeCallback* latest = host.volume.callback;
  std::vector<ChannelModel> models = StartModels();
  std::vector<ChannelModel> earlierModels = StartModels();

  FakeIntArray array(nullptr, std::vector<int>(kChannels, kUnset));
  Polled polled;
  std::atomic<bool> stop{false};
  std::thread poller(PollChanges, std::cref(stop), std::ref(array), std::ref(polled));

  const Clock::time_point begin = Clock::now();
  std::vector<long> reports(static_cast<std::size_t>(c.reporters + 1), 0);
  std::vector<std::thread> reporters;
  for (int r = 0; r < c.reporters; ++r) {
    std::vector<Owned> owned;
    for (int i = r; i < kChannels; i += c.reporters) owned.push_back({i, &models[i]});
    reporters.emplace_back(
        [&, r, owned] { reports[r] = ReportChanges(latest, owned, 17u + r, begin + kMaxTime); });
  }
  if (earlier != nullptr) {
    std::vector<Owned> owned;
    for (int i = 0; i < kChannels; ++i) owned.push_back({i, &earlierModels[i]});
    reporters.emplace_back(
        [&, owned] { reports.back() = ReportChanges(earlier, owned, 99u, begin + kMaxTime); });
  }
  for (std::thread& reporter : reporters) reporter.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  stop.store(true, std::memory_order_release);
  poller.join();

  long total = 0;
  for (long n : reports) total += n;
  std::printf("%s: %ld reports by %zu threads in %.2f s; %ld checks, %ld copies\n", c.name, total,
              reporters.size(), seconds, polled.checks, polled.copies);

  const bool copied = Check(&array);
  EXPECT_EQ(LevelsOf(models), array.values)
      << (copied ? "the check after the reporters stopped" : "the poller's last copy") << " missed a change";
  EXPECT_FALSE(Check(&array));
  EXPECT_EQ(0, polled.touchedOnFalse) << "Check answered false and still wrote to the array";
  for (int i = 0; i < kChannels; ++i) {
    EXPECT_TRUE(InOrderWithin(polled.seen[i], models[i].held()))
        << "channel " << i << ": a level it never held, or an older one after a newer";
  }
  if (earlier != nullptr) {
    EXPECT_EQ(LevelsOf(earlierModels), Levels(TableOf(earlier)))
        << "reports on the earlier table reach that table alone";
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, ConcurrentReports,
                         testing::Values(Case{"OneReporter", 1, false}, Case{"FourReporters", 4, false},
                                         Case{"TwoReportersAndOneOnAnEarlierTable", 2, true}),
                         [](const testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
