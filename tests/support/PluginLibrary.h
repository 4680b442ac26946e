#pragma once
// The plug-in DLL itself, loaded from a path for the life of the object, with
// its two exports as a host built with another compiler sees them: plain cdecl
// functions, Check answering one byte. Windows only.
#include <cstdint>
#include <vector>

#include "host/IIntArray.h"
#include "hostlib/Module.h"
#include "host/IInterface.h"

class PluginLibrary {
  Module module_;  // first, so the exports below are found in a loaded DLL

public:
  using InitFn = void (*)(IIntArray* array);
  using CheckFn = std::uint8_t (*)(IIntArray* array);

  explicit PluginLibrary(const char* path)
      : module_(path), Init(module_.Find<InitFn>("Init")), Check(module_.Find<CheckFn>("Check")) {}

  // True when the DLL loaded and both exports were found.
  bool loaded() const { return Init != nullptr && Check != nullptr; }

  // A table the DLL made, once nothing can reach it: released, as a host
  // does. The object itself stays; the DLL never frees it.
  static void DropTable(IInterface* object) { object->Release(); }
  // The tables of a session whose process ends with it: left as they are.
  static void DropTables(const std::vector<IInterface*>&) {}

  const InitFn Init;
  const CheckFn Check;
};
