#pragma once
#include "host/ByteBool.h"
#include "host/Threads.h"

// Change reports from the host's volume control, implemented by the level table.
// [any-thread] Each call updates one channel and raises the change flag.
// No destructor among the operations, on purpose: the host never deletes it.
struct IChangeVolumeCallback {
  virtual void ChangeVolume(int index, int volume) = 0;
  virtual void ChangeMute(int index, ByteBool mute) = 0;
  virtual void ChangeSubMute(int index, ByteBool mute) = 0;
};
