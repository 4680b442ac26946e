// Reports from host threads of their own, on the real DLL: reporter threads
// hammer the table on disjoint channels while a poller calls Check. Once they
// stop, one more Check leaves the array holding exactly what the last reports
// imply, by a model of the sign rules written here. Bounded in iterations and
// in time.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdio>

#include "DllFixture.h"

namespace {

constexpr int kReporters = 3;
constexpr int kChannelsEach = 4;
constexpr int kChannels = kReporters * kChannelsEach;

int Magnitude(int v) { return v < 0 ? -v : v; }

// The signed level a report leaves behind; any nonzero mute byte is true.
int Apply(int stored, int op, int value) {
  switch (op) {
    case 0: return stored < 0 ? -value : value;                          // ChangeVolume
    case 1: return value != 0 ? -Magnitude(stored) : Magnitude(stored);  // ChangeMute
    default: return value != 0 ? -Magnitude(stored) : stored;            // ChangeSubMute
  }
}

// One host thread: reports on channels first, first + kReporters, ... and
// keeps its own model of the levels it leaves. Owned by the test; the thread
// alone touches it while it runs.
struct Reporter {
  IChangeVolumeCallback* callback = nullptr;
  int first = 0;
  int iterations = 0;
  ULONGLONG deadline = 0;
  std::uint32_t state = 0;  // xorshift32, never zero
  std::vector<int> model;   // all channels; only this reporter's ones change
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
    const int op = static_cast<int>((r.state >> 8) % 3);
    const int value =
        op == 0 ? static_cast<int>((r.state >> 12) % 101) : static_cast<int>((r.state >> 12) & 0xFF);
    if (op == 0) r.callback->ChangeVolume(channel, value);
    if (op == 1) r.callback->ChangeMute(channel, static_cast<ByteBool>(value));
    if (op == 2) r.callback->ChangeSubMute(channel, static_cast<ByteBool>(value));
    int& level = r.model[static_cast<std::size_t>(channel)];
    level = Apply(level, op, value);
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
  PluginLibrary::CheckFn check = nullptr;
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

using Threads = DllTest;

// Rounds of reports and polls; each ends with every thread stopped, where the
// last reports must not have been lost.
TEST_F(Threads, ReportsFromOtherThreadsDuringChecksAreNeverLost) {
  constexpr int kRounds = 20, kIterations = 20000;  // per reporter and round
  constexpr ULONGLONG kMaxMillis = 10000;           // for all rounds
  std::vector<FakeChannel> channels;
  std::vector<int> model;
  for (int c = 0; c < kChannels; ++c) {
    const FakeChannel channel{10 * c, static_cast<ByteBool>(c % 3 == 1), static_cast<ByteBool>(c % 4 == 2)};
    channels.push_back(channel);
    model.push_back(channel.mute || channel.subMute ? -channel.level : channel.level);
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
    reporters[r].model = model;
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

    for (int c = 0; c < kChannels; ++c) {
      model[static_cast<std::size_t>(c)] = reporters[c % kReporters].model[static_cast<std::size_t>(c)];
    }
    // Whether or not the poller's last Check caught the last reports, after
    // one more the array holds them all; then nothing is pending.
    plugin.Check(&poller.array);
    ASSERT_EQ(model, poller.array.values) << "round " << rounds;
    ASSERT_EQ(0, plugin.Check(&poller.array)) << "round " << rounds;
  }
  for (const Reporter& r : reporters) reports += r.reports;
  std::printf("%d rounds, %d reports from %d threads, %d polls, %d with changes\n", rounds, reports,
              kReporters, poller.polls, poller.changes);
}

}  // namespace
