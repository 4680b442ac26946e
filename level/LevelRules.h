#pragma once
// The sign rules of the level table, and the one step that applies a rule to
// a level in memory. Inline in a header so that the fill in Init, in another
// file, makes its locked instructions in its own loop instead of through a
// call per channel. [any-thread]
#include <atomic>

#include "level/SyncPoint.h"

// Two's-complement negation that wraps at INT_MIN, as the host's own
// arithmetic does, instead of overflowing.
constexpr int Negate(int v) { return static_cast<int>(0u - static_cast<unsigned>(v)); }

namespace LevelRules {

constexpr int Magnitude(int v) { return v < 0 ? Negate(v) : v; }
// Negate(Magnitude(v)), in a form that GCC builds with one jump fewer on the
// path of a level already negative.
constexpr int NegativeMagnitude(int v) {
  const int n = Negate(v);
  return n < 0 ? n : v;
}
// 1 for a level of zero or more, -1 (as unsigned) for a negative one.
constexpr unsigned SignOf(int v) { return static_cast<unsigned>((v >> 31) | 1); }

// Each rule gives a channel's new signed level from its stored one.
// A new level keeps the stored mute sign; zero counts as not muted. As a
// product (wrapping as Negate does), it needs one register in the report's
// loop where a choice between volume and its negation needs three.
constexpr int VolumeRule(int stored, int volume) {
  return static_cast<int>(static_cast<unsigned>(volume) * SignOf(stored));
}
// The first mute flag sets or clears the mute sign.
constexpr int MuteRule(int stored, int mute) { return mute ? NegativeMagnitude(stored) : Magnitude(stored); }
// The second can set the mute sign but never clears it.
constexpr int SubMuteRule(int stored, int mute) { return mute ? NegativeMagnitude(stored) : stored; }

using Rule = int (*)(int stored, int arg);

// [any-thread] Gives the level pRule(stored, arg) in one indivisible
// step, a locked compare-and-swap that judges by the level in memory: written
// only if it still holds the value the rule was applied to, so any number of
// writers on one channel end as if they had come one after another. The
// locked instruction is made also when the rule leaves the level as it is:
// it orders the caller's earlier stores (a host's own mute state, set before
// it reports) before the level is read, which a plain load would not on x86.
// Acquire and release pair with the fill's exchange of the same level.
inline void Apply(int& slot, Rule pRule, int arg) {
  std::atomic_ref<int> level(slot);
  int stored = level.load(std::memory_order_relaxed);
  FADEWATCH_SYNC_POINT(SyncPoint::LevelRead);
  while (!level.compare_exchange_weak(stored, pRule(stored, arg), std::memory_order_acq_rel,
                                      std::memory_order_relaxed)) {
  }
}

}  // namespace LevelRules
