#pragma once
#include "host/Threads.h"

// The plug-in object as the host's registry holds it.
// No destructor among the operations, on purpose: the host never deletes it.
struct IInterface {
  // [any-thread] Returns 1; keeps no count.
  virtual int AddRef() = 0;
  // [any-thread] Frees the level array; the object itself stays alive.
  // Returns 0. The host must keep it apart from any report or Check on the
  // same table from another thread: they use the array it frees.
  virtual int Release() = 0;
};
