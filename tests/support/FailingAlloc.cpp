/*
 * Charges each wrapped malloc or calloc to one shared count and answers null once it is at zero; a
 * negative count, as at the start, is never charged.
 */
#include "support/FailingAlloc.h"

#include <atomic>

extern "C" void* __real_malloc(std::size_t size);
extern "C" void* __real_calloc(std::size_t count, std::size_t size);

namespace {
std::atomic<int> g_allowed{-1};

bool MayAllocate() {
  int allowed = g_allowed.load(std::memory_order_relaxed);
  while (allowed > 0) {
    // A failed exchange reloads allowed, so two threads cannot both take the last one.
    if (g_allowed.compare_exchange_weak(allowed, allowed - 1)) return true;
  }
  return allowed < 0;
}
}  // namespace

void FailAllocationsAfter(int allowed) { g_allowed.store(allowed); }

extern "C" void* __wrap_malloc(std::size_t size) { return MayAllocate() ? __real_malloc(size) : nullptr; }

extern "C" void* __wrap_calloc(std::size_t count, std::size_t size) {
  return MayAllocate() ? __real_calloc(count, size) : nullptr;
}
