// Reports from host threads of their own, on the real DLL: reporter threads
// hammer the table on disjoint channels while a poller calls Check. Once they
// stop, one more Check leaves the array holding exactly what the last reports
// imply, by the tests' model of a channel. Bounded in iterations and in time.
// And a report from another thread while Init's fill waits for the host to
// answer a mute question. The races only the processor makes are
// tests/stress/Races_test.cpp, compiled into this program too.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdio>

#include "support/ChannelModel.h"
#include "support/FlagReportCases.h"
#include "support/PluginFixture.h"
#include "support/Reports.h"

namespace {

constexpr int kReporters = 3;
constexpr int kChannelsEach = 4;
constexpr int kChannels = kReporters * kChannelsEach;

// One host thread: reports on channels first, first + kReporters, ... and
// keeps their models up to date. Owned by the test; while it runs, the thread
// alone touches it and its channels' models.
struct Reporter {
  IChangeVolumeCallback* callback = nullptr;
  int first = 0;
  int iterations = 0;
  ULONGLONG deadline = 0;
  std::uint32_t state = 0;                      // xorshift32, never zero
  std::vector<ChannelModel>* models = nullptr;  // all channels; only this reporter's ones change
  int reports = 0;
};

// [reporter thread] Up to `iterations` random reports, or until the deadline.
DWORD WINAPI RunReporter(void* arg) {
  Reporter& r = *static_cast<Reporter*>(arg);
  for (int i = 0; i < r.iterations; ++i) {
    if ((i & 1023) == 0 && GetTickCount64() > r.deadline) break;
    r.state ^= r.state << 13;
    r.state ^= r.state >> 17;
    r.state ^= r.state << 5;
    const int channel = r.first + static_cast<int>(r.state % kChannelsEach) * kReporters;
    const auto report = static_cast<Report>((r.state >> 8) % 3);
    const int value = report == Report::Volume ? static_cast<int>((r.state >> 12) % 101)
                                               : static_cast<int>((r.state >> 12) & 0xFF);
    const Change change{report, value};
    Send(r.callback, channel, change);
    Apply((*r.models)[static_cast<std::size_t>(channel)], change);
    ++r.reports;
  }
  return 0;
}

// The host's array, slow to hand out elements: Check spends its time
// copying, where a report that lands on a channel already copied is at risk.
class SlowIntArray : public FakeIntArray {
public:
  SlowIntArray() : FakeIntArray(nullptr, std::vector<int>(kChannels, -7777)) {}
  int* GetPtr(int index) override {
    for (int spin = 0; spin < 200; ++spin) YieldProcessor();
    return FakeIntArray::GetPtr(index);
  }
};

// The host's polling thread: Check until told to stop.
struct Poller {
  Plugin::CheckFn check = nullptr;
  SlowIntArray array;
  std::atomic<bool> stop{false};
  int polls = 0, changes = 0;
};

// [poller thread] The array is the poller's alone while it runs.
DWORD WINAPI RunPoller(void* arg) {
  Poller& p = *static_cast<Poller*>(arg);
  while (!p.stop.load(std::memory_order_acquire)) {
    ++p.polls;
    if (p.check(&p.array) == 1) ++p.changes;
  }
  return 0;
}

using Threads = PluginTest;

// Rounds of reports and polls; each ends with every thread stopped, where the
// last reports must not have been lost.
TEST_F(Threads, ReportsFromOtherThreadsDuringChecksAreNeverLost) {
  constexpr int kRounds = 20, kIterations = 20000;  // per reporter and round
  constexpr ULONGLONG kMaxMillis = 10000;           // for all rounds
  std::vector<FakeChannel> channels;
  std::vector<ChannelModel> models;
  for (int c = 0; c < kChannels; ++c) {
    const FakeChannel channel{10 * c, static_cast<ByteBool>(c % 3 == 1), static_cast<ByteBool>(c % 4 == 2)};
    channels.push_back(channel);
    models.emplace_back(channel.level, channel.mute || channel.subMute);
  }
  Start(channels);

  Poller poller;
  poller.check = plugin.Check;
  const ULONGLONG deadline = GetTickCount64() + kMaxMillis;
  Reporter reporters[kReporters];
  for (int r = 0; r < kReporters; ++r) {
    reporters[r].callback = callback();
    reporters[r].first = r;
    reporters[r].iterations = kIterations;
    reporters[r].deadline = deadline;
    reporters[r].state = 0x9E3779B9u * static_cast<std::uint32_t>(r + 1);
    reporters[r].models = &models;
  }
  int reports = 0, rounds = 0;
  for (; rounds < kRounds && GetTickCount64() < deadline; ++rounds) {
    poller.stop.store(false);
    HANDLE pollerThread = CreateThread(nullptr, 0, RunPoller, &poller, 0, nullptr);
    HANDLE reporterThreads[kReporters];
    for (int r = 0; r < kReporters; ++r) {
      reporterThreads[r] = CreateThread(nullptr, 0, RunReporter, &reporters[r], 0, nullptr);
    }
    WaitForMultipleObjects(kReporters, reporterThreads, TRUE, INFINITE);
    poller.stop.store(true, std::memory_order_release);
    WaitForSingleObject(pollerThread, INFINITE);
    for (HANDLE thread : reporterThreads) CloseHandle(thread);
    CloseHandle(pollerThread);

    std::vector<int> levels;
    for (const ChannelModel& model : models) levels.push_back(model.level());
    // Whether or not the poller's last Check caught the last reports, after
    // one more the array holds them all; then nothing is pending.
    plugin.Check(&poller.array);
    ASSERT_EQ(levels, poller.array.values) << "round " << rounds;
    ASSERT_EQ(0, plugin.Check(&poller.array)) << "round " << rounds;
  }
  for (const Reporter& r : reporters) reports += r.reports;
  std::printf("%d rounds, %d reports from %d threads, %d polls, %d with changes\n", rounds, reports,
              kReporters, poller.polls, poller.changes);
}

// A host thread that sends one report when the fill's host thread asks it to,
// and says when it is done: the fill's thread waits inside IsMute or
// IsSubMute meanwhile.
struct FlagReporter {
  const FlagReportCase* pCase = nullptr;
  IChangeVolumeCallback* callback = nullptr;
  HANDLE hGo = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE hDone = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  ~FlagReporter() {
    CloseHandle(hGo);
    CloseHandle(hDone);
  }
};

// [reporter thread] One report, when told.
DWORD WINAPI RunFlagReporter(void* arg) {
  FlagReporter& r = *static_cast<FlagReporter*>(arg);
  if (WaitForSingleObject(r.hGo, 10000) != WAIT_OBJECT_0) return 1;  // never asked
  SendReport(*r.pCase, r.callback);
  SetEvent(r.hDone);
  return 0;
}

TEST_F(Threads, AReportFromAnotherThreadWhileTheFillAsksTheFlagsIsKept) {
  for (const FlagReportCase& c : kFlagReportCases) {
    SCOPED_TRACE(c.name);
    FlagReporter reporter;
    reporter.pCase = &c;
    HANDLE hThread = CreateThread(nullptr, 0, RunFlagReporter, &reporter, 0, nullptr);
    DuringFlagQuestion(host, c, [&] {
      reporter.callback = host.volume.callback;
      SetEvent(reporter.hGo);
      ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(reporter.hDone, 10000));
    });
    host.volume.SetChannels(FlagReportChannels());
    plugin.Init(&array);
    WaitForSingleObject(hThread, INFINITE);
    CloseHandle(hThread);
    EXPECT_EQ(1, plugin.Check(&array));
    EXPECT_EQ(Delivered(c), array.values);
  }
}

}  // namespace
