#pragma once
// The host's registry of plug-in objects. Owned by the host; used during Init
// only.
#include "host/Guid.h"
#include "host/IInterface.h"
#include "host/Threads.h"

inline constexpr GUID IID_IInterfaceRegistry = {
    0xCE3D9012, 0x0362, 0x450C, {0x8E, 0x04, 0xBC, 0x99, 0x90, 0xDD, 0x50, 0x69}};

struct IInterfaceRegistry {
  // [init-thread] Hands the host a plug-in object; the host may keep it and
  // call its Release later. The object is never destroyed.
  virtual void AddInterface(IInterface* object) = 0;
};
