#pragma once
// Races that only the processor can make, run natively and on the DLL under
// Wine: host threads released together in many short rounds, the outcome of
// each round checked once all are done. On correct code no round can
// lose a report, whatever the threads' timing, so any loss is a fault.
// Bounded: at most maxRounds rounds, and no new round once maxTime is over.
#include <immintrin.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "host/IIntArray.h"

// [any-thread] Busy waits for about `spins` pauses of the processor.
inline void Spin(int spins) {
  for (int i = 0; i < spins; ++i) _mm_pause();
}

// [any-thread] One step of a wait for another thread: a bare loop, which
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
// side(0, r) ... side(kSides - 1, r) on threads of their own started
// together, then after(r) here once all have returned. Returns the rounds run.
//
// Each round is released by this thread, and the sides then meet each other
// before they start: the one that arrives last goes at once, the others as
// soon as they see that, one transfer of a cache line later. That lag is
// about the same from round to round, where the release reaches them at
// times that vary more, so a delay swept by the caller can make up for it.
template <int kSides = 2, class Before, class Side, class After>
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
      while (arrived.load(std::memory_order_acquire) < kSides * (round + 1)) Relax(waited);
      side(which, round);
      finished.fetch_add(1, std::memory_order_release);
    }
  };
  std::thread sides[kSides];
  for (int which = 0; which < kSides; ++which) sides[which] = std::thread(run, which);
  const auto deadline = std::chrono::steady_clock::now() + maxTime;
  long round = 0;
  for (; round < maxRounds && (round % 16 != 0 || std::chrono::steady_clock::now() < deadline); ++round) {
    before(round);
    finished.store(0, std::memory_order_relaxed);
    released.store(round, std::memory_order_release);
    unsigned waited = 0;
    while (finished.load(std::memory_order_acquire) < kSides) Relax(waited);
    after(round);
  }
  released.store(kStop, std::memory_order_release);
  for (std::thread& thread : sides) thread.join();
  return round;
}

inline void Tally(RaceTally& tally, const std::string& what) {
  if (++tally.losses <= 5) tally.firstLosses += what + "\n";
}
