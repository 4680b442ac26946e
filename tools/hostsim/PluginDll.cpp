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

// Under Wine, a DLL named like one that Wine provides itself (winmm.dll,
// version.dll, ...: a file of that name in the system folder) is loaded as
// Wine's own, whatever its path, unless the name is overridden as native.
// While it lives, this object sets that override among the prefix's own, for
// every program of the prefix (the per-program ones are read only if they
// existed when the program started), unless the user set one for the name;
// the value goes again with the object, once the DLL has loaded. Without
// that key at the program's start Wine's own DLL loads, and MappedFrom
// below tells. The value is the prefix's, shared by every run in it: from
// before it looks for the value to after it took it away again, the object
// holds a mutex that every hostsim of the prefix takes (Wine's server, whose
// names are the prefix's, keeps it), so runs at once each find only a value
// the user set, and none takes away a value another still loads with. (A run
// ended in between leaves its value, which later runs take for the user's.)
class NativeLoad {
public:
  explicit NativeLoad(const std::wstring& path) {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr || GetProcAddress(ntdll, "wine_get_version") == nullptr) return;
    const std::wstring file = path.substr(path.find_last_of(L'\\') + 1);
    wchar_t system[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    // One already loaded (kernel32.dll) stays the process's own: the system
    // answers with it, and Load says so.
    if (length == 0 || length >= MAX_PATH || GetModuleHandleW(file.c_str()) != nullptr ||
        GetFileAttributesW((std::wstring(system) + L"\\" + file).c_str()) == INVALID_FILE_ATTRIBUTES) {
      return;
    }
    name_ = file;
    mutex_ = CreateMutexW(nullptr, FALSE, L"Local\\hostsim-dll-overrides");
    if (mutex_ != nullptr) WaitForSingleObject(mutex_, INFINITE);
    if (name_.size() > 4 && _wcsicmp(name_.c_str() + name_.size() - 4, L".dll") == 0)
      name_.resize(name_.size() - 4);
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\DllOverrides", 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                      &key_) != ERROR_SUCCESS) {
      key_ = nullptr;
      return;
    }
    const wchar_t native[] = L"native";
    if (RegQueryValueExW(key_, name_.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS ||
        RegSetValueExW(key_, name_.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(native),
                       sizeof native) != ERROR_SUCCESS) {
      name_.clear();
    }
  }
  ~NativeLoad() {
    if (key_ != nullptr) {
      if (!name_.empty()) RegDeleteValueW(key_, name_.c_str());
      RegCloseKey(key_);
    }
    if (mutex_ != nullptr) {
      ReleaseMutex(mutex_);
      CloseHandle(mutex_);
    }
  }
  NativeLoad(const NativeLoad&) = delete;
  NativeLoad& operator=(const NativeLoad&) = delete;

private:
  HKEY key_ = nullptr;
  std::wstring name_;       // the value set, or empty
  HANDLE mutex_ = nullptr;  // held while it lives, for a DLL named like one of Wine's
};

// Whether the module in memory was mapped from the file: their headers name
// the same link time, image size and entry point. (Wine names a DLL of its
// own, loaded in place of a file, by the file's path.)
bool MappedFrom(HMODULE module, InputFile& file) {
  char headers[4096];
  std::size_t got = 0;
  if (!file.ReadAt(0, headers, sizeof headers, got).empty() || got < sizeof(IMAGE_DOS_HEADER)) return false;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(headers);
  const auto at = static_cast<std::size_t>(dos->e_lfanew);
  if (at + sizeof(IMAGE_NT_HEADERS32) > got) return false;
  const auto* fromFile = reinterpret_cast<const IMAGE_NT_HEADERS32*>(headers + at);
  const auto* base = reinterpret_cast<const unsigned char*>(module);
  const auto* inMemory = reinterpret_cast<const IMAGE_NT_HEADERS32*>(
      base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  return fromFile->FileHeader.TimeDateStamp == inMemory->FileHeader.TimeDateStamp &&
         fromFile->OptionalHeader.SizeOfImage == inMemory->OptionalHeader.SizeOfImage &&
         fromFile->OptionalHeader.AddressOfEntryPoint == inMemory->OptionalHeader.AddressOfEntryPoint;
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
  HMODULE module = nullptr;
  {
    const NativeLoad native(name);
    module = LoadLibraryExW(name.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  }
  if (module == nullptr) return "cannot be loaded: " + SystemReason(GetLastError());
  module_ = module;
  // The system may hand back a module of its own under the same name.
  const std::wstring loaded = ModulePath(module);
  if (!SameFile(file.handle(), ResolvePath(loaded, false).windows)) {
    return "is not loaded: the system loads its own " + Printable(Utf8(loaded)) + " under that name";
  }
  if (!MappedFrom(module, file)) {
    const std::wstring dll = name.substr(name.find_last_of(L'\\') + 1);
    return "is not loaded: Wine loads a DLL of its own under the name " + Printable(Utf8(dll)) +
           ", whatever the path; give the file another name";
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
