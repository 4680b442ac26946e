/*
 * Loads the DLL and looks up Init and Check by name; when the load fails, it returns before any
 * lookup, and the destructor frees nothing.
 */
#include "support/PluginLibrary.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

PluginLibrary::PluginLibrary(const char* path) {
  HMODULE module = LoadLibraryA(path);
  module_ = module;
  if (module == nullptr) return;
  Init = reinterpret_cast<InitFn>(reinterpret_cast<void*>(GetProcAddress(module, "Init")));
  Check = reinterpret_cast<CheckFn>(reinterpret_cast<void*>(GetProcAddress(module, "Check")));
}

PluginLibrary::~PluginLibrary() {
  if (module_ != nullptr) FreeLibrary(static_cast<HMODULE>(module_));
}
