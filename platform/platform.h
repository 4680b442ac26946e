#pragma once
// The system services the plug-in uses. On Windows they are the real
// ones; elsewhere, stand-ins of the same names and shapes (posix_platform.cpp),
// so the plug-in's code reads the same on both.
#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else

using HMODULE = void*;
using FARPROC = void (*)();

// Flags of GetModuleHandleExA, with the platform's values.
inline constexpr unsigned long GET_MODULE_HANDLE_EX_FLAG_PIN = 0x1;
inline constexpr unsigned long GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x4;

// C names, as the system's own are: a test program can stand in for one at
// link time (--wrap).
extern "C" {

// An already-loaded library, found by its name without extension; never loads
// one and takes no reference. Null when none is loaded.
HMODULE GetModuleHandleA(const char* moduleName);

// The library's export of that name, or null.
FARPROC GetProcAddress(HMODULE module, const char* procName);

// The loaded library that holds the address moduleName (only FROM_ADDRESS is
// supported here), in *phModule; with PIN it then stays loaded to the end of
// the process. Nonzero on success.
int GetModuleHandleExA(unsigned long flags, const char* moduleName, HMODULE* phModule);

// Writes the zero-terminated bytes as they are to the debug output (standard
// error), in one write.
void OutputDebugStringA(const char* text);

}  // extern "C"

#endif
