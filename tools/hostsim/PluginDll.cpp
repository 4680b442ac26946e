#include "PluginDll.h"

#include <windows.h>

#include "DllImage.h"
#include "Files.h"
#include "Printable.h"
#include "Text.h"

namespace {

bool SameFile(HANDLE file, const std::wstring& path) {
  HANDLE other = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
  if (other == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION a, b;
  const bool same = GetFileInformationByHandle(file, &a) && GetFileInformationByHandle(other, &b) &&
                    a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
                    a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
  CloseHandle(other);
  return same;
}

std::wstring ModulePath(HMODULE module) {
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size())));
  return path;
}

// The name the loader is given. It adds ".dll" to a name without an
// extension, unless the name ends in a dot, which it takes off again; a dot
// at the end of a long-path name would be kept, so such a name goes without
// the prefix, which only a plain Windows name survives.
std::wstring LoaderName(const std::wstring& path, std::string& fault) {
  const std::size_t name = path.find_last_of(L'\\') + 1;
  if (path.find(L'.', name) != std::wstring::npos) return path;
  const std::wstring plain = PlainPath(path);
  std::wstring full(32768, L'\0');
  full.resize(GetFullPathNameW(plain.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr));
  if (full != plain || plain.size() >= MAX_PATH) {
    fault =
        "cannot be loaded: Windows loads a DLL whose name has no extension only from a plain, short path; "
        "give it the extension .dll";
    return L"";
  }
  return plain + L".";
}

}  // namespace

std::string PluginDll::Load(const UserPath& path) {
  InputFile file;
  std::string fault = file.Open(path, true);
  if (!fault.empty()) return fault;
  fault = DllImageFault(file);
  if (!fault.empty()) return fault;
  const std::wstring name = LoaderName(path.windows, fault);
  if (!fault.empty()) return fault;

  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE module = LoadLibraryExW(name.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) return "cannot be loaded: " + SystemReason(GetLastError());
  module_ = module;
  // The system may hand back a module of its own under the same name.
  const std::wstring loaded = ModulePath(module);
  if (!SameFile(file.handle(), ResolvePath(loaded, false).windows)) {
    return "is not loaded: the system loads its own " + Printable(Utf8(loaded)) + " under that name";
  }
  Init = reinterpret_cast<InitFn>(reinterpret_cast<void*>(GetProcAddress(module, "Init")));
  Check = reinterpret_cast<CheckFn>(reinterpret_cast<void*>(GetProcAddress(module, "Check")));
  if (Init == nullptr && Check == nullptr) return "loads, but has neither export Init nor Check";
  if (Init == nullptr) return "loads, but has no export Init";
  if (Check == nullptr) return "loads, but has no export Check";
  return "";
}

namespace {

// Calls fn(argument) as cdecl and answers its eax. The stack pointer is kept
// in esi, which every calling convention preserves, and put back after the
// call; popped is how far the callee moved it on its own.
std::uint32_t CallCdecl(void* fn, void* argument, int& popped) {
  std::uint32_t result;
  int moved;
  asm volatile(
      "movl %%esp, %%esi\n\t"
      "pushl %[argument]\n\t"
      "call *%[fn]\n\t"
      "movl %%esp, %%edx\n\t"
      "subl %%esi, %%edx\n\t"
      "movl %%esi, %%esp"
      : "=a"(result), "=d"(moved)
      : [fn] "b"(fn), [argument] "D"(argument)
      : "ecx", "esi", "memory", "cc");
  popped = moved + 4;  // a cdecl callee leaves its argument: the stack 4 bytes below where it was
  return result;
}

}  // namespace

void PluginDll::CallInit(IIntArray* array, int& popped) const {
  CallCdecl(reinterpret_cast<void*>(Init), array, popped);
}

std::uint8_t PluginDll::CallCheck(IIntArray* array, int& popped) const {
  return static_cast<std::uint8_t>(CallCdecl(reinterpret_cast<void*>(Check), array, popped));
}

PluginDll::~PluginDll() {
  if (module_ != nullptr) FreeLibrary(static_cast<HMODULE>(module_));
}
