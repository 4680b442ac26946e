#pragma once
#include <atomic>

#include "host/IChangeVolumeCallback.h"
#include "host/IInterface.h"
#include "host/Threads.h"
#include "level/LevelRules.h"

// The level table: the plug-in's copy of the host's per-channel levels, each
// channel's mute state folded into the sign (negative while muted and above
// zero), and a flag raised by every change report.
//
// Layout seen by the host: IChangeVolumeCallback at the object's address,
// IInterface as the second sub-object. Created by Init and never destroyed;
// pVolume is owned by the object and freed only by Release.
//
// Threads: reports may come from any host threads at once, on any channels,
// while another polls with Check; each updates its channel's level with a
// locked compare-and-swap, so none undoes another. Levels and the flag are plain
// fields read and written through std::atomic_ref, so the layout stays that
// of plain memory. Release must not overlap a report or a Check.
class VolChange : public IChangeVolumeCallback, public IInterface {
public:
  void ChangeVolume(int index, int volume) override;
  void ChangeMute(int index, ByteBool mute) override;
  void ChangeSubMute(int index, ByteBool mute) override;
  int AddRef() override;
  int Release() override;

  // [init-thread] The fill of one channel, while the table still holds
  // it (the host may release it from inside its own calls). StoreLevel stores
  // the level the host answered, over any report made before it, with a
  // locked exchange, so it is in memory before the host is asked the mute
  // questions. MarkMuted then makes it negative in magnitude, in one step
  // that no concurrent report can undo or be undone by. Neither raises the
  // flag. Both inline (below), so that the fill makes them in its own loop,
  // not through two calls per channel.
  void StoreLevel(int index, int level);
  void MarkMuted(int index);

  int* pVolume;  // nCount signed levels (std::malloc family), or null after Release
  bool bChange;  // a change was reported since the levels were last copied out
  int nCount;    // channels in pVolume (0 after Release); reports at other indexes are ignored

private:
  void Report(int index, int (*pRule)(int stored, int arg), int arg);
};

inline void VolChange::StoreLevel(int index, int level) {
  if (static_cast<unsigned>(index) < static_cast<unsigned>(nCount)) [[likely]] {
    // An exchange, not a plain store: a locked instruction, so the level is in
    // memory before the fill asks the host the channel's mute questions, and
    // a report made meanwhile on another thread reads it.
    std::atomic_ref<int>(pVolume[index]).exchange(level, std::memory_order_acq_rel);
  }
}

inline void VolChange::MarkMuted(int index) {
  using LevelRules::Apply;
  using LevelRules::SubMuteRule;
  if (static_cast<unsigned>(index) < static_cast<unsigned>(nCount)) [[likely]] {
    Apply(pVolume[index], SubMuteRule, 1);
  }
}
