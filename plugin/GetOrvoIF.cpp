/*
 * Goes from module handle to exported entry to interface, each step needing the one before.
 */
#include "plugin/GetOrvoIF.h"

#include "platform/platform.h"

IHostInterface* GetOrvoIF() {
  HMODULE hDLL = GetModuleHandleA("Kestrune");
  if (hDLL == nullptr) {
    // The literal is split because the E of ERROR would otherwise be read as another hex digit of
    // \xA1.
    OutputDebugStringA(
        "\x81\xA1"
        "ERROR - hDLL==NULL - GetOrvoIF GetModuleHandle\n");
    return nullptr;
  }
  auto CreateInterface =
      reinterpret_cast<CreateInterfaceFn>(reinterpret_cast<void*>(GetProcAddress(hDLL, "GetInterface")));
  if (CreateInterface == nullptr) {
    OutputDebugStringA(
        "\x81\xA1"
        "ERROR - CreateInterface==NULL - GetOrvoIF GetProcAddress\n");
    return nullptr;
  }
  void* pGuid = CreateInterface(&IID_IHostInterface);
  if (pGuid == nullptr) {
    OutputDebugStringA(
        "\x81\xA1"
        "ERROR - pGuid==NULL - GetOrvoIF CreateInterface\n");
    return nullptr;
  }
  // No pointer adjustment happens here, so the entry must return the IHostInterface address
  // itself.
  return static_cast<IHostInterface*>(pGuid);
}
