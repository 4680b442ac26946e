#pragma once
// The plug-in DLL, loaded from a path for the life of the object, with its two
// exports as a host built with another compiler sees them: plain cdecl
// functions, Check answering one byte. Before loading, the file is checked to
// be a sound 32-bit Windows DLL (DllImage.h), and after it, to be the very
// file that the system loaded.
#include <cstdint>
#include <string>

#include "Paths.h"
#include "host/IIntArray.h"

class PluginDll {
public:
  using InitFn = void (*)(IIntArray* array);
  using CheckFn = std::uint8_t (*)(IIntArray* array);

  PluginDll() = default;
  ~PluginDll();
  PluginDll(const PluginDll&) = delete;
  PluginDll& operator=(const PluginDll&) = delete;

  // Loads exactly the file at path, and no other of the same name. Returns ""
  // when it loaded with both exports, else what is wrong, e.g. "no such
  // file", "is not a 32-bit Windows DLL: it is an ELF file", "loads, but has
  // no export Check".
  std::string Load(const UserPath& path);

  // Call Init and Check as the host does, as plain cdecl functions, with
  // the stack pointer put back afterwards whatever the callee did. popped:
  // how many bytes of its argument the callee took off the stack itself, 0
  // as cdecl requires (4 for a __stdcall export).
  void CallInit(IIntArray* array, int& popped) const;
  std::uint8_t CallCheck(IIntArray* array, int& popped) const;

  // The loaded module, or null.
  void* module() const { return module_; }

  InitFn Init = nullptr;
  CheckFn Check = nullptr;

private:
  void* module_ = nullptr;
};
