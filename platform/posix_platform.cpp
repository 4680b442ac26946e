// Stand-ins for the Windows module and debug-output services, for native builds.
// A library "Name" is the shared object "Name.so", matched by its soname among
// those already loaded.
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/platform.h"

HMODULE GetModuleHandleA(const char* moduleName) {
  if (moduleName == nullptr) return nullptr;
  char file[256];
  const int length = std::snprintf(file, sizeof file, "%s.so", moduleName);
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof file) return nullptr;
  void* hModule = dlopen(file, RTLD_NOW | RTLD_NOLOAD);
  // RTLD_NOLOAD still counts a reference; give it back so the library's
  // owner alone decides when it is unloaded, as on Windows.
  if (hModule != nullptr) dlclose(hModule);
  return hModule;
}

FARPROC GetProcAddress(HMODULE hModule, const char* procName) {
  if (hModule == nullptr || procName == nullptr) return nullptr;
  return reinterpret_cast<FARPROC>(dlsym(hModule, procName));
}

int GetModuleHandleExA(unsigned long flags, const char* moduleName, HMODULE* phModule) {
  if (phModule == nullptr) return 0;
  *phModule = nullptr;
  if ((flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) == 0 || moduleName == nullptr) return 0;
  Dl_info info;
  link_map* pMap = nullptr;
  if (dladdr1(moduleName, &info, reinterpret_cast<void**>(&pMap), RTLD_DL_LINKMAP) == 0 || pMap == nullptr) {
    return 0;
  }
  // The main program (a link map without a name) is never unloaded; the
  // native builds link the plug-in's code into it, so that is the branch
  // their tests take. A shared object found again keeps the reference taken,
  // as on Windows; RTLD_NODELETE is the pin.
  if (pMap->l_name == nullptr || pMap->l_name[0] == '\0') {
    *phModule = dlopen(nullptr, RTLD_NOW);
  } else {
    const int pin = (flags & GET_MODULE_HANDLE_EX_FLAG_PIN) != 0 ? RTLD_NODELETE : 0;
    *phModule = dlopen(pMap->l_name, RTLD_NOW | RTLD_NOLOAD | pin);
  }
  return *phModule != nullptr ? 1 : 0;
}

void OutputDebugStringA(const char* text) {
  if (text == nullptr) return;
  const ssize_t written = write(STDERR_FILENO, text, std::strlen(text));
  static_cast<void>(written);  // debug output is best effort, as on Windows
}
