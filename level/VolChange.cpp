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

}  // namespace

// Stores the new level first and raises the flag after it (release), so a
// Check that sees the flag also sees the level. With reports from several
// threads at once, a Check that sees one thread's flag also sees the others'
// earlier levels by x86's store order, which the DLL's target guarantees; an
// atomic read-modify-write would guarantee it anywhere, at a locked
// instruction per report. A report for an index outside the table, or after
// Release (which empties it), is ignored.
void VolChange::Report(int index, int (*pRule)(int, int), int arg) {
  if (static_cast<unsigned>(index) >= static_cast<unsigned>(nCount)) [[unlikely]] {
    return;
  }
  std::atomic_ref<int> level(pVolume[index]);
  level.store(pRule(level.load(std::memory_order_relaxed), arg), std::memory_order_relaxed);
  FADEWATCH_SYNC_POINT(SyncPoint::ReportStored);
  std::atomic_ref<bool>(bChange).store(true, std::memory_order_release);
}

void VolChange::ChangeVolume(int index, int volume) { Report(index, VolumeRule, volume); }
void VolChange::ChangeMute(int index, ByteBool mute) { Report(index, MuteRule, mute); }
void VolChange::ChangeSubMute(int index, ByteBool mute) { Report(index, SubMuteRule, mute); }

int VolChange::AddRef() { return 1; }

int VolChange::Release() {
  int* pLevels = pVolume;
  pVolume = nullptr;
  nCount = 0;
  std::free(pLevels);
  return 0;
}
