#pragma once
// Replaces one function that a loaded module imports by name, in the
// module's own import address table, so that a test (or hostsim) can stand
// in for a system call the DLL makes. On one thread, while nothing else
// calls through that entry.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

// The entry's function until now, or null when hModule imports no function
// procName from a module named dllName (any case). Put it back with a second
// call.
void* PatchImport(HMODULE hModule, const char* dllName, const char* procName, void* replacement);
