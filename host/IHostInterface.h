#pragma once
// The host's root interface, handed out by the host library's exported entry.
// Owned by the host; the plug-in uses it during Init only and keeps no pointer.
#include "host/Guid.h"
#include "host/Threads.h"

inline constexpr GUID IID_IHostInterface = {
    0xB995A758, 0xBFB0, 0x4F7A, {0x9F, 0x17, 0xD2, 0x3A, 0x0F, 0xB4, 0x8A, 0x08}};

struct IHostInterface {
  // [init-thread] The interface that iid names, or null. The result is owned by
  // the host and stays valid for the rest of Init.
  virtual void* FindInterface(const GUID* iid) = 0;
};

// The host library's exported entry "GetInterface": the interface with that
// identifier, or null. A plain cdecl function.
using CreateInterfaceFn = void* (*)(const GUID* iid);
