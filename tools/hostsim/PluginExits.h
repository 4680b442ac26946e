#pragma once
// The ways a plug-in can end the process itself, caught where it calls them
// through its own imports: exit, _exit and abort of the C runtime (abort is
// also where a C++ exception that leaves the plug-in ends), ExitProcess, and
// TerminateProcess of hostsim's own process. Each ends the run with
// kEndedStatus and a report naming the step and the call (CrashGuard.h),
// after the output so far. Calls made any other way (through GetProcAddress,
// or from a DLL the plug-in loads) are not seen.
#include <windows.h>

// [main thread, before any call into the plug-in]
void CatchPluginExits(HMODULE plugin);
