/*
 * Holds one loaded library per object and looks up its exports by name, with the platform's loader
 * calls behind the same few functions.
 */
#include "support/Module.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

#ifdef _WIN32
Module::Module(const std::string& path) : handle_(LoadLibraryA(path.c_str())) {}
Module::~Module() {
  if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
}
void* Module::Address(const char* name) const {
  if (handle_ == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}
std::string LibraryFile(const std::string& name) { return name + ".dll"; }
#else
// RTLD_NOW resolves every undefined function at load, so a missing one shows up as a null handle
// here and not in a later call.
Module::Module(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
Module::~Module() {
  if (handle_ != nullptr) dlclose(handle_);
}
void* Module::Address(const char* name) const { return handle_ != nullptr ? dlsym(handle_, name) : nullptr; }
std::string LibraryFile(const std::string& name) { return name + ".so"; }
#endif

std::string ProgramFolder() {
  char path[4096] = {};
#ifdef _WIN32
  constexpr char kSeparator = '\\';
  const auto length = GetModuleFileNameA(nullptr, path, sizeof path - 1);
#else
  constexpr char kSeparator = '/';
  const auto length = readlink("/proc/self/exe", path, sizeof path - 1);
#endif
  // readlink writes no terminator and returns -1 on failure, so the string is built from the
  // length, and a failure gives an empty folder.
  const std::string file(path, length > 0 ? static_cast<std::size_t>(length) : 0);
  return file.substr(0, file.find_last_of(kSeparator) + 1);
}
