#include "plugin/KeepLoaded.h"

#include "platform/platform.h"

namespace {
bool bPinned = false;  // Init's thread only
}  // namespace

void KeepLoaded() noexcept {
  if (bPinned) return;
  HMODULE hSelf = nullptr;
  // Any address inside the module names it; a pinned module takes no count
  // that a FreeLibrary could give back.
  bPinned = GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                               reinterpret_cast<const char*>(&bPinned), &hSelf) != 0;
}
