#pragma once
// Makes the plug-in's allocations fail on demand (native builds only). The
// test programs link with --wrap=malloc,--wrap=calloc, so every malloc and
// calloc of the code under test passes through here.
#include <cstddef>

// From now on, let `allowed` more allocations succeed, then fail every one;
// a negative value lets all succeed.
void FailAllocationsAfter(int allowed);

// Lets all allocations succeed again when it goes out of scope.
struct AllocationFailure {
  explicit AllocationFailure(int allowed) { FailAllocationsAfter(allowed); }
  ~AllocationFailure() { FailAllocationsAfter(-1); }
};
