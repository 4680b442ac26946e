#pragma once
// The plug-in's core linked into the test program, reached through the same
// two entries a host finds in the DLL (PluginLibrary.h): Check's answer as the
// byte the DLL returns. g_pVolChange is cleared for the life of the object.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "plugin/LatestTable.h"
#include "plugin/exports.h"

class LinkedPlugin {
public:
  using InitFn = void (*)(IIntArray* array);
  using CheckFn = std::uint8_t (*)(IIntArray* array);

  LinkedPlugin() { g_pVolChange = nullptr; }
  ~LinkedPlugin() { g_pVolChange = nullptr; }
  LinkedPlugin(const LinkedPlugin&) = delete;
  LinkedPlugin& operator=(const LinkedPlugin&) = delete;

  bool loaded() const { return true; }

  // Releases and frees a table Init made, which the plug-in itself never
  // does, so that the leak checker sees only what the code under test loses.
  // Only once nothing can reach the table any more.
  static void DropTable(IInterface* object) {
    auto* table = static_cast<VolChange*>(object);
    table->Release();
    std::free(table);
  }
  static void DropTables(const std::vector<IInterface*>& objects) {
    for (IInterface* object : objects) DropTable(object);
  }

  const InitFn Init = &::Init;
  const CheckFn Check = [](IIntArray* array) -> std::uint8_t { return ::Check(array); };
};
