#include "level/VolChange.h"

#include <atomic>
#include <cstdlib>

#include "level/SyncPoint.h"

namespace {

int Magnitude(int v) { return v < 0 ? Negate(v) : v; }

// Each rule gives a channel's new signed level from its stored one.
// A new level keeps the stored mute sign; zero counts as not muted.
int VolumeRule(int stored, int volume) { return stored < 0 ? Negate(volume) : volume; }
// The first mute flag sets or clears the mute sign.
int MuteRule(int stored, int mute) { return mute ? Negate(Magnitude(stored)) : Magnitude(stored); }
// The second can set the mute sign but never clears it.
int SubMuteRule(int stored, int mute) { return mute ? Negate(Magnitude(stored)) : stored; }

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

}  // namespace

// Updates the level first and raises the flag after it (release), so a Check
// that sees the flag also sees the level. With reports from several threads
// at once, a Check that sees one thread's flag also sees the others' earlier
// levels by x86's store order, which the DLL's target guarantees (the C++
// model alone would need the flag raised by a read-modify-write too, a second
// locked instruction per report). A report for an index outside the table, or
// after Release (which empties it), is ignored.
inline void VolChange::Report(int index, int (*pRule)(int, int), int arg) {
  if (static_cast<unsigned>(index) >= static_cast<unsigned>(nCount)) [[unlikely]] {
    return;
  }
  Apply(pVolume[index], pRule, arg);
  FADEWATCH_SYNC_POINT(SyncPoint::ReportStored);
  std::atomic_ref<bool>(bChange).store(true, std::memory_order_release);
}

void VolChange::ChangeVolume(int index, int volume) { Report(index, VolumeRule, volume); }
void VolChange::ChangeMute(int index, ByteBool mute) { Report(index, MuteRule, mute); }
void VolChange::ChangeSubMute(int index, ByteBool mute) { Report(index, SubMuteRule, mute); }

void VolChange::StoreLevel(int index, int level) {
  if (static_cast<unsigned>(index) < static_cast<unsigned>(nCount)) [[likely]] {
    // An exchange, not a plain store: a locked instruction, so the level is in
    // memory before the fill asks the host the channel's mute questions, and
    // a report made meanwhile on another thread reads it.
    std::atomic_ref<int>(pVolume[index]).exchange(level, std::memory_order_acq_rel);
  }
}

void VolChange::MarkMuted(int index) {
  if (static_cast<unsigned>(index) < static_cast<unsigned>(nCount)) [[likely]] {
    Apply(pVolume[index], SubMuteRule, 1);
  }
}

int VolChange::AddRef() { return 1; }

int VolChange::Release() {
  int* pLevels = pVolume;
  pVolume = nullptr;
  nCount = 0;
  std::free(pLevels);
  return 0;
}
