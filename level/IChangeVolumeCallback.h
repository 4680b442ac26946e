#pragma once
#include <cstdint>

#include "level/Threads.h"

// A bool as it crosses the host boundary: one byte, zero is false and any other
// value true. Never a C++ bool there, since the host may send any nonzero byte.
using ByteBool = std::uint8_t;

// Change reports from the host's volume control, implemented by the level table.
// [any-thread] Each call updates one channel and raises the change flag.
// No destructor among the operations, on purpose: the host never deletes it.
struct IChangeVolumeCallback {
  virtual void ChangeVolume(int index, int volume) = 0;
  virtual void ChangeMute(int index, ByteBool mute) = 0;
  virtual void ChangeSubMute(int index, ByteBool mute) = 0;
};
