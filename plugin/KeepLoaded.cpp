#include "plugin/KeepLoaded.h"

#include <atomic>

#include "platform/platform.h"

namespace {
// Set once the module is pinned. Two Inits at once may both pin, which is
// harmless.
std::atomic<bool> bPinned{false};
}  // namespace

void KeepLoaded() noexcept {
  if (bPinned.load(std::memory_order_relaxed)) return;
  HMODULE hSelf = nullptr;
  // Any address inside the module names it; a pinned module takes no count
  // that a FreeLibrary could give back.
  if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                         reinterpret_cast<const char*>(&bPinned), &hSelf) != 0) {
    bPinned.store(true, std::memory_order_relaxed);
  }
}
