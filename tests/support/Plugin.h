#pragma once
// The plug-in the cases run against, the one seam between the behaviour cases
// and what they test: Init, Check and the tables they make, from the core
// linked into the test program or, where the build names a DLL
// (FADEWATCH_DLL), from that DLL loaded under Wine. Both give Init and Check
// as plain function pointers, Check answering one byte, and DropTable and
// DropTables for the tables a session made.
#ifdef FADEWATCH_DLL
#include "support/PluginLibrary.h"

class Plugin : public PluginLibrary {
public:
  Plugin() : PluginLibrary(FADEWATCH_DLL) {}
  static constexpr const char* kWhere = FADEWATCH_DLL;
};
#else
#include "support/LinkedPlugin.h"

class Plugin : public LinkedPlugin {
public:
  static constexpr const char* kWhere = "the linked core";
};
#endif
