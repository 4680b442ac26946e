#pragma once
// The plug-in DLL, loaded from a path for the life of the object, with its two
// exports as a host built with another compiler sees them: plain cdecl
// functions, Check answering one byte. Before loading, the file is checked to
// be a 32-bit Windows DLL, so each way it can be wrong gets its own message.
#include <cstdint>
#include <string>

#include "host/IIntArray.h"

class PluginDll {
public:
  using InitFn = void (*)(IIntArray* array);
  using CheckFn = std::uint8_t (*)(IIntArray* array);

  PluginDll() = default;
  ~PluginDll();
  PluginDll(const PluginDll&) = delete;
  PluginDll& operator=(const PluginDll&) = delete;

  // Loads the DLL at path (a Windows path). Returns "" when it loaded with
  // both exports, else what is wrong, e.g. "no such file", "is not a 32-bit
  // Windows DLL: it is an ELF file", "loads, but has no export Check".
  std::string Load(const std::string& path);

  InitFn Init = nullptr;
  CheckFn Check = nullptr;

private:
  void* module_ = nullptr;
};

// What is wrong with the first bytes of a file that should be a 32-bit
// Windows DLL, or "" when its headers say it is one.
std::string DllHeaderFault(const std::string& bytes);
