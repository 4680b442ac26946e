// abihost <case> <plug-in DLL>: runs one case against the plug-in and ends
// with "PASS <case>", or with a failure count and status 1. The host library's
// two builds are in the folders with-entry and without-entry beside the
// program. The program's own entry: no runtime start-up runs before it.
#include "Cases.h"
#include "DebugMessages.h"
#include "Report.h"
#include "Session.h"
#include "Win32.h"

namespace {
const struct {
  const char* name;
  void (*run)();
} kCases[] = {
#define CASE(name) {#name, &name},
#include "Cases.def"
#undef CASE
};

// The folder of the running program, without a trailing separator.
const char* ProgramFolder() {
  static char folder[1024];
  const uint32_t length = GetModuleFileNameA(nullptr, folder, sizeof folder);
  if (length == 0 || length >= sizeof folder) FailAndExit("cannot find the program's folder");
  char* separator = strrchr(folder, '\\');
  if (separator == nullptr) FailAndExit("no folder in %s", folder);
  *separator = '\0';
  return folder;
}
}  // namespace

extern "C" [[noreturn]] void __cdecl HostMain() {
  int argc = 0;
  char** argv = nullptr;
  char** env = nullptr;
  int startupInfo = 0;
  if (__getmainargs(&argc, &argv, &env, 0, &startupInfo) != 0 || argc != 3) {
    Say("usage: abihost <case> <plug-in DLL>");
    ExitProcess(2);
  }
  for (const auto& entry : kCases) {
    if (strcmp(entry.name, argv[1]) != 0) continue;
    CaptureDebugMessages();
    Session::Configure(argv[2], ProgramFolder());
    entry.run();
    if (Failures() != 0) {
      Say("%s: %d failures", entry.name, Failures());
      ExitProcess(1);
    }
    Say("PASS %s", entry.name);
    ExitProcess(0);
  }
  Say("no case named %s", argv[1]);
  ExitProcess(2);
}
