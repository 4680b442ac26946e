/*
 * Wraps the platform's library loader and finds the running program's folder, which callers join
 * with LibraryFile to build a path for Module. The Windows branch converts UTF-8 to UTF-16 for the
 * system and back again. A failed load leaves a null handle, which Address answers with null and
 * the destructor skips.
 */
#include "hostlib/Module.h"

#include <string_view>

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
namespace {
// Paths are UTF-8; Windows takes them in UTF-16.
std::wstring Wide(const std::string& text) {
  // UTF-8 text never has fewer bytes than its UTF-16 form has units, so this size suffices; the
  // resize then trims it to the count written.
  std::wstring wide(text.size(), L'\0');
  wide.resize(static_cast<std::size_t>(MultiByteToWideChar(
      CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), static_cast<int>(wide.size()))));
  return wide;
}
}  // namespace

Module::Module(const std::string& path) : handle_(LoadLibraryW(Wide(path).c_str())) {}
Module::~Module() {
  if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
}
void* Module::Address(const char* name) const {
  if (handle_ == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}
std::string LibraryFile(const std::string& name) { return name + ".dll"; }
#else
Module::Module(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
Module::~Module() {
  if (handle_ != nullptr) dlclose(handle_);
}
void* Module::Address(const char* name) const { return handle_ != nullptr ? dlsym(handle_, name) : nullptr; }
std::string LibraryFile(const std::string& name) { return name + ".so"; }
#endif

std::string ProgramFolder() {
#ifdef _WIN32
  static wchar_t wide[32768] = {};
  DWORD size = GetModuleFileNameW(nullptr, wide, 32767);
  // The file itself, when the program was started through a symbolic link
  // (which Wine resolves here): the folder that holds what ships beside it.
  HANDLE self = CreateFileW(wide, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (self != INVALID_HANDLE_VALUE) {
    static wchar_t final[32768] = {};
    const DWORD length = GetFinalPathNameByHandleW(self, final, 32767, 0);
    CloseHandle(self);
    // A failure gives 0 and a too small buffer gives the size needed; both become an empty view,
    // which keeps the first path.
    const std::wstring_view resolved(final, length < 32767 ? length : 0);
    // Drops the four-character prefix, so \\?\C:\a\b.exe becomes C:\a\b.exe. A UNC result is
    // passed over, because cutting four characters there would leave UNC\server.
    if (resolved.rfind(L"\\\\?\\", 0) == 0 && resolved.rfind(L"\\\\?\\UNC\\", 0) != 0) {
      size = static_cast<DWORD>(resolved.size() - 4);
      resolved.substr(4).copy(wide, size);
      wide[size] = L'\0';
    }
  }
  // One UTF-16 unit takes at most three bytes in UTF-8.
  std::string file(static_cast<std::size_t>(size) * 3, '\0');
  file.resize(
      static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(size), file.data(),
                                                   static_cast<int>(file.size()), nullptr, nullptr)));
  return file.substr(0, file.find_last_of('\\') + 1);
#else
  char path[4096] = {};
  constexpr char kSeparator = '/';
  const auto length = readlink("/proc/self/exe", path, sizeof path - 1);
  const std::string file(path, length > 0 ? static_cast<std::size_t>(length) : 0);
  // Without a separator, npos + 1 wraps to 0 and the folder is empty.
  return file.substr(0, file.find_last_of(kSeparator) + 1);
#endif
}
