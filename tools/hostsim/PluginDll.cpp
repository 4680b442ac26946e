#include "PluginDll.h"

#include <windows.h>

#include <cstdio>

#include "Files.h"

namespace {

// Enough of a file for its DOS header and, where linkers put it, its PE header.
constexpr std::size_t kHeaderBytes = 4096;

std::uint32_t Read32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::uint16_t Read16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

}  // namespace

std::string DllHeaderFault(const std::string& bytes) {
  const std::string notDll = "is not a 32-bit Windows DLL: ";
  if (bytes.rfind("\x7F"
                  "ELF",
                  0) == 0)
    return notDll + "it is an ELF file (a Linux program or library)";
  if (bytes.size() < 0x40 || bytes.rfind("MZ", 0) != 0) return notDll + "it has no DOS header (MZ)";
  const std::uint32_t pe = Read32(bytes, 0x3C);
  if (pe > bytes.size() - 24 || bytes.compare(pe, 4, std::string("PE\0\0", 4)) != 0) {
    return notDll + "it has no PE header (an MS-DOS program?)";
  }
  const std::uint16_t machine = Read16(bytes, pe + 4);
  const std::uint16_t characteristics = Read16(bytes, pe + 22);
  if (machine != IMAGE_FILE_MACHINE_I386) {
    char text[96];
    std::snprintf(text, sizeof text, "it is built for machine 0x%04X%s, not for 32-bit x86 (0x014C)", machine,
                  machine == IMAGE_FILE_MACHINE_AMD64 ? " (x86-64)" : "");
    return notDll + text;
  }
  if (!(characteristics & IMAGE_FILE_DLL)) return notDll + "it is a Windows program, not a DLL";
  return "";
}

std::string PluginDll::Load(const std::string& path) {
  std::string header;
  const std::string unreadable = ReadFileBytes(path, header, kHeaderBytes);
  if (!unreadable.empty()) return unreadable;
  const std::string fault = DllHeaderFault(header);
  if (!fault.empty()) return fault;

  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE module = LoadLibraryA(path.c_str());
  if (module == nullptr) return "cannot be loaded: " + SystemReason(GetLastError());
  module_ = module;
  Init = reinterpret_cast<InitFn>(reinterpret_cast<void*>(GetProcAddress(module, "Init")));
  Check = reinterpret_cast<CheckFn>(reinterpret_cast<void*>(GetProcAddress(module, "Check")));
  if (Init == nullptr && Check == nullptr) return "loads, but has neither export Init nor Check";
  if (Init == nullptr) return "loads, but has no export Init";
  if (Check == nullptr) return "loads, but has no export Check";
  return "";
}

PluginDll::~PluginDll() {
  if (module_ != nullptr) FreeLibrary(static_cast<HMODULE>(module_));
}
