// Stand-ins for the Windows module and debug-output services, for native builds.
// A library "Name" is the shared object "Name.so", matched by its soname among
// those already loaded.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/platform.h"

HMODULE GetModuleHandleA(const char* moduleName) {
  if (moduleName == nullptr) return nullptr;
  char file[256];
  const int length = std::snprintf(file, sizeof file, "%s.so", moduleName);
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof file) return nullptr;
  void* handle = dlopen(file, RTLD_NOW | RTLD_NOLOAD);
  // RTLD_NOLOAD still counts a reference; give it back so the library's
  // owner alone decides when it is unloaded, as on Windows.
  if (handle != nullptr) dlclose(handle);
  return handle;
}

FARPROC GetProcAddress(HMODULE module, const char* procName) {
  if (module == nullptr || procName == nullptr) return nullptr;
  return reinterpret_cast<FARPROC>(dlsym(module, procName));
}

void OutputDebugStringA(const char* text) {
  if (text == nullptr) return;
  const ssize_t written = write(STDERR_FILENO, text, std::strlen(text));
  static_cast<void>(written);  // debug output is best effort, as on Windows
}
