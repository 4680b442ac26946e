// The host library: its entry GetInterface, a plain cdecl function, answers
// through whatever entry the host program routed to it (null before that).
// Built twice, with the entry and without it (KESTRUNE_WITHOUT_ENTRY).
#include "Contract.h"

namespace {
GetInterfaceFn g_entry = nullptr;
}

extern "C" __declspec(dllexport) void __cdecl KestruneRoute(GetInterfaceFn entry) { g_entry = entry; }

#ifndef KESTRUNE_WITHOUT_ENTRY
extern "C" __declspec(dllexport) void* __cdecl GetInterface(const Guid* iid) {
  return g_entry != nullptr ? g_entry(iid) : nullptr;
}
#endif
