/*
 * Passes module lookups on to the real call, counting those that carry the pin flag and refusing
 * them while g_fail is set.
 */
#include "support/FailingPin.h"

#include <atomic>

#include "platform/platform.h"

extern "C" int __real_GetModuleHandleExA(unsigned long flags, const char* moduleName, HMODULE* phModule);

namespace {
std::atomic<bool> g_fail{false};
std::atomic<int> g_asked{0};
std::atomic<int> g_pinned{0};
}  // namespace

void FailPins(bool fail) { g_fail.store(fail); }

PinCalls Pins() { return {g_asked.load(), g_pinned.load()}; }

// A failed call answers as the system's does: zero, and no module.
extern "C" int __wrap_GetModuleHandleExA(unsigned long flags, const char* moduleName, HMODULE* phModule) {
  const bool pin = (flags & GET_MODULE_HANDLE_EX_FLAG_PIN) != 0;
  // Counted before the refusal below, so a refused pin shows in g_asked alone: one refused and one
  // granted leave 2 asked, 1 pinned.
  if (pin) g_asked.fetch_add(1);
  if (pin && g_fail.load()) {
    if (phModule != nullptr) *phModule = nullptr;
    return 0;
  }
  const int result = __real_GetModuleHandleExA(flags, moduleName, phModule);
  if (pin && result != 0) g_pinned.fetch_add(1);
  return result;
}
