#pragma once
// The host's array of 32-bit signed integers, owned by the host with its
// storage and lent to Init and Check for the length of the call.
#include "host/Threads.h"

struct IIntArray {
  virtual void Unused1() = 0;
  virtual void Unused2() = 0;
  // [caller-thread] Number of elements.
  virtual int GetSize() = 0;
  virtual void Unused4() = 0;
  // [caller-thread] Where element index lives; valid until the next call on
  // the array.
  virtual int* GetPtr(int index) = 0;
  virtual void Unused6() = 0;
  // [caller-thread] Resizes the array; dims points at numDims sizes and is
  // valid only during the call.
  virtual void Alloc(const int* dims, int numDims) = 0;
};
