/*
 * Loads one of two libraries with the same file name, chosen by subfolder beside the running
 * program, and passes entry functions to it through its KestruneInstall export. A failed load
 * leaves a null handle, which turns Install and the destructor into no-ops.
 */
#include "support/HostLibrary.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace {
using InstallFn = void (*)(CreateInterfaceFn);

#ifdef _WIN32
constexpr char kSeparator = '\\';
constexpr const char* kFile = "Kestrune.dll";
void* Load(const std::string& path) { return LoadLibraryA(path.c_str()); }
void Unload(void* h) { FreeLibrary(static_cast<HMODULE>(h)); }
void* Find(void* h, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(h), name));
}
#else
constexpr char kSeparator = '/';
constexpr const char* kFile = "Kestrune.so";
void* Load(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }
void Unload(void* h) { dlclose(h); }
void* Find(void* h, const char* name) { return dlsym(h, name); }
#endif
}  // namespace

std::string ProgramFolder() {
  char path[4096] = {};
#ifdef _WIN32
  const auto length = GetModuleFileNameA(nullptr, path, sizeof path - 1);
#else
  const auto length = readlink("/proc/self/exe", path, sizeof path - 1);
#endif
  std::string folder(path, length > 0 ? static_cast<std::size_t>(length) : 0);
  // For "/a/b/test" the last separator is at 4, so five characters remain: "/a/b/". With no
  // separator, npos + 1 wraps to 0 and the result is empty.
  return folder.substr(0, folder.find_last_of(kSeparator) + 1);
}

HostLibrary::HostLibrary(Kind kind) {
  const char* sub = kind == Kind::WithEntry ? "with-entry" : "without-entry";
  handle_ = Load(ProgramFolder() + sub + kSeparator + kFile);
}

HostLibrary::~HostLibrary() {
  if (handle_ != nullptr) {
    // Unloading drops only one reference, so the library may stay mapped; the entry is reset while
    // the handle is still valid.
    Install(nullptr);
    Unload(handle_);
  }
}

void HostLibrary::Install(CreateInterfaceFn entry) {
  if (handle_ == nullptr) return;
  if (auto install = reinterpret_cast<InstallFn>(Find(handle_, "KestruneInstall"))) install(entry);
}
