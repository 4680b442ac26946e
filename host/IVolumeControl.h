#pragma once
// The host's per-channel volume settings. Owned by the host; used during Init
// only. Places the plug-in never calls are declared as placeholders so that the
// called operations land at their places in the vtable.
#include "host/ByteBool.h"
#include "host/Guid.h"
#include "host/IChangeVolumeCallback.h"
#include "host/Threads.h"

inline constexpr GUID IID_IVolumeControl = {
    0x38F0978D, 0x62DC, 0x4B6C, {0xB4, 0xF1, 0x07, 0x40, 0xBD, 0xB8, 0x67, 0xC6}};

struct IVolumeControl {
  virtual void Unused1() = 0;
  virtual void Unused2() = 0;
  virtual void Unused3() = 0;
  virtual void Unused4() = 0;
  virtual void Unused5() = 0;
  // [init-thread] Number of channels.
  virtual int GetVolumeCount() = 0;
  virtual void Unused7() = 0;
  // [init-thread] Level of channel index, zero or more.
  virtual int GetVolume(int index) = 0;
  // [init-thread] First and second mute flag of channel index.
  virtual ByteBool IsMute(int index) = 0;
  virtual ByteBool IsSubMute(int index) = 0;
  // [init-thread] From now on, report every level and mute change on
  // callback, from any host thread. The callback object is owned by the
  // plug-in and outlives the process's use of it (it is never destroyed).
  virtual void SetChangeVolumeCallback(IChangeVolumeCallback* callback) = 0;
};
