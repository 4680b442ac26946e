// The stand-in host library: carries the host's exported entry
// "GetInterface", which forwards to whatever entry the loading program
// installed with KestruneInstall (null until then: every answer is null).
#include "host/IHostInterface.h"

#ifdef _WIN32
#define HOSTLIB_EXPORT extern "C" __declspec(dllexport)
#else
#define HOSTLIB_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {
CreateInterfaceFn g_entry = nullptr;
}

HOSTLIB_EXPORT void KestruneInstall(CreateInterfaceFn entry) { g_entry = entry; }

#ifndef KESTRUNE_WITHOUT_ENTRY
HOSTLIB_EXPORT void* GetInterface(const GUID* iid) { return g_entry != nullptr ? g_entry(iid) : nullptr; }
#endif
