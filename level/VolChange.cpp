#include "level/VolChange.h"

#include <atomic>
#include <cstdlib>

#include "level/SyncPoint.h"

using LevelRules::Apply;
using LevelRules::MuteRule;
using LevelRules::SubMuteRule;
using LevelRules::VolumeRule;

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

int VolChange::AddRef() { return 1; }

int VolChange::Release() {
  int* pLevels = pVolume;
  pVolume = nullptr;
  nCount = 0;
  std::free(pLevels);
  return 0;
}
