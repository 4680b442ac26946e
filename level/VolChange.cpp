#include "level/VolChange.h"

#include <atomic>
#include <cstdlib>

namespace {

int VolumeRule(int stored, int volume) { return stored < 0 ? Negate(volume) : volume; }
int MuteRule(int stored, int mute) { return mute ? Negate(Magnitude(stored)) : Magnitude(stored); }
int SubMuteRule(int stored, int mute) { return mute ? Negate(Magnitude(stored)) : stored; }

}  // namespace

// Stores the new level first and raises the flag after it (release), so a
// Check that sees the flag also sees the level. A report for an index outside
// the table, or after Release, is ignored.
void VolChange::Report(int index, int (*rule)(int, int), int arg) {
  int* levels = pVolume;
  if (levels == nullptr || index < 0 || index >= nCount) return;
  std::atomic_ref<int> level(levels[index]);
  level.store(rule(level.load(std::memory_order_relaxed), arg), std::memory_order_relaxed);
  std::atomic_ref<bool>(bChange).store(true, std::memory_order_release);
}

void VolChange::ChangeVolume(int index, int volume) { Report(index, VolumeRule, volume); }
void VolChange::ChangeMute(int index, ByteBool mute) { Report(index, MuteRule, mute != 0); }
void VolChange::ChangeSubMute(int index, ByteBool mute) { Report(index, SubMuteRule, mute != 0); }

int VolChange::AddRef() { return 1; }

int VolChange::Release() {
  std::free(pVolume);
  pVolume = nullptr;
  return 0;
}
