#pragma once
// The plug-in's two exports, plain cdecl functions under undecorated names.
// Neither throws, and both return normally whatever the host hands them or
// answers: a null array, no host, a table the host released.
#include "host/IIntArray.h"
#include "host/Threads.h"

#ifdef _WIN32
#define FADEWATCH_EXPORT __declspec(dllexport)
#else
#define FADEWATCH_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

// [any-thread] Binds to the host, sizes array to the channel count, hands the
// host a new level table and fills array (plain levels) and table (signed
// levels). array is owned by the host and used only during the call; null is
// ignored.
FADEWATCH_EXPORT void Init(IIntArray* array) noexcept;

// [any-thread] True when a change was reported since the last copy, or for
// the first Check after an Init during whose fill a Check answered false;
// then array holds the current signed levels. False leaves array alone, as a
// Check during Init's handover and fill always does. array is
// owned by the host and used only during the call; pollers on two threads at
// once each need an array of their own, and each change reaches at least one
// of them.
FADEWATCH_EXPORT bool Check(IIntArray* array) noexcept;
}
