/*
 * CatchPluginExits points five imports of the plug-in at the functions here. Each spells out the
 * call and hands it to Ended, which ends the run through EndRun and does not return. A
 * TerminateProcess aimed at another process goes on to the system.
 */
#include "PluginExits.h"

#include <string>

#include "CrashGuard.h"
#include "hostlib/ImportPatch.h"

namespace {

decltype(&TerminateProcess) g_terminateProcess = &TerminateProcess;

[[noreturn]] void Ended(const std::string& call) {
  EndRun(kEndedStatus, "the plug-in ended the process itself: " + call);
}

// The calling conventions must match the replaced functions, cdecl for the runtime and WINAPI for
// kernel32, as the plug-in's code calls them that way.
void __cdecl OnExit(int status) { Ended("exit(" + std::to_string(status) + ")"); }
void __cdecl OnQuickExit(int status) { Ended("_exit(" + std::to_string(status) + ")"); }
void __cdecl OnAbort() { Ended("abort() (also how a C++ exception that leaves it ends)"); }
void WINAPI OnExitProcess(UINT code) { Ended("ExitProcess(" + std::to_string(code) + ")"); }

BOOL WINAPI OnTerminateProcess(HANDLE process, UINT code) {
  // Ids are compared because the pseudo handle and a real handle to this process differ in value.
  if (GetProcessId(process) == GetCurrentProcessId()) Ended("TerminateProcess(" + std::to_string(code) + ")");
  return g_terminateProcess(process, code);
}

}  // namespace

void CatchPluginExits(HMODULE plugin) {
  const struct {
    const char* dll;
    const char* name;
    void* replacement;
  } calls[] = {
      {"msvcrt.dll", "exit", reinterpret_cast<void*>(&OnExit)},
      {"msvcrt.dll", "_exit", reinterpret_cast<void*>(&OnQuickExit)},
      {"msvcrt.dll", "abort", reinterpret_cast<void*>(&OnAbort)},
      {"kernel32.dll", "ExitProcess", reinterpret_cast<void*>(&OnExitProcess)},
      {"kernel32.dll", "TerminateProcess", reinterpret_cast<void*>(&OnTerminateProcess)},
  };
  for (const auto& call : calls) PatchImport(plugin, call.dll, call.name, call.replacement);
}
