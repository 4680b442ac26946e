#pragma once
// Races that only the processor can make, run natively and on the DLL under
// Wine: two host threads released together in many short rounds, the outcome
// of each round checked once both are done. On correct code no round can
// lose a report, whatever the threads' timing, so any loss is a fault.
// Bounded: at most maxRounds rounds, and no new round once maxTime is over.
#include <immintrin.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "host/IIntArray.h"
#include "support/ChannelModel.h"
#include "support/Reports.h"

// [any thread] Busy waits for about `spins` pauses of the processor.
inline void Spin(int spins) {
  for (int i = 0; i < spins; ++i) _mm_pause();
}

// [any thread] One step of a wait for another thread: a bare loop, which
// sees the other thread's store soonest, and now and then the processor
// given up, for machines (and valgrind) that run fewer threads at once than
// want to run.
inline void Relax(unsigned& waited) {
  asm volatile("");
  if ((++waited & 1023) == 0) std::this_thread::yield();
}

// The host's array with one element and calls that do nothing else, so that
// Check's copy is as short as it can be. Used by one thread at a time.
class OneIntArray : public IIntArray {
public:
  void Unused1() override {}
  void Unused2() override {}
  int GetSize() override { return 1; }
  void Unused4() override {}
  int* GetPtr(int) override { return &value; }
  void Unused6() override {}
  void Alloc(const int*, int) override {}

  int value = 0;
};

struct RaceTally {
  long rounds = 0;
  long losses = 0;
  std::string firstLosses;  // the first few, one per line
};

// Runs rounds until maxRounds or maxTime: before(r) on this thread, then
// side(0, r) and side(1, r) on two threads of their own started together,
// then after(r) here once both have returned. Returns the rounds run.
//
// Each round is released by this thread, and the two sides then meet each
// other before they start: the one that arrives last goes at once, the other
// as soon as it sees that, one transfer of a cache line later. That lag is
// about the same from round to round, where the release reaches the two at
// times that vary more, so a delay swept by the caller can make up for it.
template <class Before, class Side, class After>
long RunRounds(long maxRounds, std::chrono::milliseconds maxTime, Before before, Side side, After after) {
  constexpr long kStop = -2;
  std::atomic<long> released{-1};  // the round the sides may run, or kStop
  std::atomic<long> arrived{0};    // sides at the start of any round so far
  std::atomic<int> finished{0};    // sides done with the released round
  auto run = [&](int which) {
    for (long seen = -1;;) {
      long round;
      unsigned waited = 0;
      while ((round = released.load(std::memory_order_acquire)) == seen) Relax(waited);
      if (round == kStop) return;
      seen = round;
      arrived.fetch_add(1, std::memory_order_acq_rel);
      while (arrived.load(std::memory_order_acquire) < 2 * (round + 1)) Relax(waited);
      side(which, round);
      finished.fetch_add(1, std::memory_order_release);
    }
  };
  std::thread first(run, 0), second(run, 1);
  const auto deadline = std::chrono::steady_clock::now() + maxTime;
  long round = 0;
  for (; round < maxRounds && (round % 16 != 0 || std::chrono::steady_clock::now() < deadline); ++round) {
    before(round);
    finished.store(0, std::memory_order_relaxed);
    released.store(round, std::memory_order_release);
    unsigned waited = 0;
    while (finished.load(std::memory_order_acquire) < 2) Relax(waited);
    after(round);
  }
  released.store(kStop, std::memory_order_release);
  first.join();
  second.join();
  return round;
}

inline void Tally(RaceTally& tally, const std::string& what) {
  if (++tally.losses <= 5) tally.firstLosses += what + "\n";
}

// Two reports on one channel, one from each thread. Each pair's two orders
// give one level, and each report made from the level the other one found
// gives another, so a report undone by the other shows.
struct RacePair {
  const char* name;
  int level;
  bool muted;  // the channel before the round
  Change first, second;
};

inline constexpr RacePair kRacePairs[] = {
    {"level against mute", 10, false, {Report::Volume, 55}, {Report::Mute, 1}},
    {"level against unmute", 10, true, {Report::Volume, 55}, {Report::Mute, 0}},
    {"level against sub-mute", 10, false, {Report::Volume, 55}, {Report::SubMute, 1}},
    {"level against a cleared sub-mute", 10, true, {Report::Volume, 55}, {Report::SubMute, 0}},
    {"mute against a cleared sub-mute", 10, false, {Report::Mute, 1}, {Report::SubMute, 0}},
    {"unmute against a cleared sub-mute", 10, true, {Report::Mute, 0}, {Report::SubMute, 0}},
};
inline constexpr long kPairCount = sizeof(kRacePairs) / sizeof(kRacePairs[0]);

// Each round sets channel 0 of table to a pair's level from this thread, has
// the two threads send the pair's reports, one of them after a delay swept
// over 0-15 pauses, and then the next check must answer true and deliver
// what the two reports give in one order or the other. table and check are
// the plug-in's, for a table of at least one channel.
template <class CheckFn>
RaceTally RaceTwoReports(IChangeVolumeCallback* table, CheckFn check, long maxRounds,
                         std::chrono::milliseconds maxTime) {
  OneIntArray array;
  RaceTally tally;
  auto pairOf = [](long round) -> const RacePair& { return kRacePairs[round % kPairCount]; };
  tally.rounds = RunRounds(
      maxRounds, maxTime,
      [&](long round) {
        const RacePair& pair = pairOf(round);
        Send(table, 0, {Report::Mute, 0});
        Send(table, 0, {Report::Volume, pair.level});
        Send(table, 0, {Report::Mute, pair.muted ? 1 : 0});
        check(&array);
      },
      [&](int which, long round) {
        const RacePair& pair = pairOf(round);
        const long sweep = round / kPairCount;
        if (which == sweep % 2) Spin(static_cast<int>(sweep / 2 % 16));
        Send(table, 0, which == 0 ? pair.first : pair.second);
      },
      [&](long round) {
        const RacePair& pair = pairOf(round);
        ChannelModel firstThenSecond(pair.level, pair.muted), secondThenFirst(pair.level, pair.muted);
        Apply(firstThenSecond, pair.first);
        Apply(firstThenSecond, pair.second);
        Apply(secondThenFirst, pair.second);
        Apply(secondThenFirst, pair.first);
        const bool changed = check(&array) != 0;
        if (!changed || (array.value != firstThenSecond.level() && array.value != secondThenFirst.level())) {
          Tally(tally, std::string(pair.name) + ", round " + std::to_string(round) + ": " +
                           (changed ? std::to_string(array.value) : "no change") +
                           " where either order gives " + std::to_string(firstThenSecond.level()) + " or " +
                           std::to_string(secondThenFirst.level()));
        }
      });
  return tally;
}

// The litmus of Check against a report on one channel: each round raises
// the flag with a level on channel 0 from this thread, then one thread
// checks while the other reports a new level on it after a delay swept over
// 0-15 pauses, across the copy. One more check after the round must leave
// the new level in the array: the racing check copied it, or the flag it
// raised is still up. Before its delay the reporting thread reports on
// channel 1, which the array leaves out: that brings the table into its
// cache, as a thread busy reporting has it, so that its report is quick
// enough to land while a lowered flag could still be waiting in the
// checking processor's store buffer. table and check are the plug-in's, for
// a table of at least two channels, unmuted.
template <class CheckFn>
RaceTally RaceCheckAgainstAReport(IChangeVolumeCallback* table, CheckFn check, long maxRounds,
                                  std::chrono::milliseconds maxTime) {
  OneIntArray array;
  RaceTally tally;
  // Each round's two levels, distinct from each other and from the last round's.
  auto flagged = [](long round) { return static_cast<int>(2 * (round % 1000) + 1); };
  auto reported = [](long round) { return static_cast<int>(2 * (round % 1000) + 2); };
  tally.rounds = RunRounds(
      maxRounds, maxTime, [&](long round) { table->ChangeVolume(0, flagged(round)); },
      [&](int which, long round) {
        if (which == 0) {
          check(&array);
        } else {
          table->ChangeVolume(1, static_cast<int>(round & 127));
          Spin(static_cast<int>(round % 16));
          table->ChangeVolume(0, reported(round));
        }
      },
      [&](long round) {
        check(&array);
        if (array.value != reported(round)) {
          Tally(tally, "round " + std::to_string(round) + ": " + std::to_string(array.value) + " where " +
                           std::to_string(reported(round)) + " was reported");
        }
      });
  return tally;
}
