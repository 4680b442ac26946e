#pragma once
// The plug-in DLL itself, loaded from a path for the life of the object, with
// its two exports as a host built with another compiler sees them: plain cdecl
// functions, Check answering one byte. Windows only.
#include <cstdint>

#include "host/IIntArray.h"

class PluginLibrary {
public:
  using InitFn = void (*)(IIntArray* array);
  using CheckFn = std::uint8_t (*)(IIntArray* array);

  explicit PluginLibrary(const char* path);
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  // True when the DLL loaded and both exports were found.
  bool loaded() const { return Init != nullptr && Check != nullptr; }

  InitFn Init = nullptr;
  CheckFn Check = nullptr;

private:
  void* module_ = nullptr;
};
