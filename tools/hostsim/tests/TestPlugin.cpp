// Plug-ins that go wrong, for hostsim's tests. One source, built once per
// fault (TEST_PLUGIN_FAULT):
//   CRASH_IN_INIT    the second Init writes through a null pointer
//   CRASH_IN_CHECK   Check runs an illegal instruction
//   CRASH_IN_THREAD  the second Init waits for a thread of its own that
//                    writes through a null pointer
//   CRASH_LATER      the 1000th Check starts a thread of its own that writes
//                    through a null pointer, and returns; each later Check
//                    waits a millisecond, so the host is still at work when
//                    the thread crashes
//   CRASH_IN_LOAD    the DLL's start-up writes through a null pointer
//   REFUSE_TO_LOAD   the DLL's start-up fails, so it never loads
//   INIT_ONLY        exports Init and no Check
//   HUGE_ARRAY       Init asks the host for an array of 2147483647 elements
// Except for HUGE_ARRAY, the array is never touched; it is only passed through.
#include <windows.h>

#include "host/IIntArray.h"

#define CRASH_IN_INIT 1
#define CRASH_IN_CHECK 2
#define CRASH_IN_THREAD 3
#define REFUSE_TO_LOAD 4
#define INIT_ONLY 5
#define CRASH_IN_LOAD 6
#define HUGE_ARRAY 7
#define CRASH_LATER 8

namespace {

int g_inits = 0;

[[maybe_unused]] void WriteThroughNull() { *static_cast<int volatile*>(nullptr) = 1; }

[[maybe_unused]] DWORD WINAPI CrashingThread(void*) {
  WriteThroughNull();
  return 0;
}

}  // namespace

extern "C" __declspec(dllexport) void Init([[maybe_unused]] IIntArray* array) {
#if TEST_PLUGIN_FAULT == HUGE_ARRAY
  const int dims = 0x7FFFFFFF;
  array->Alloc(&dims, 1);
#endif
  if (++g_inits < 2) return;
#if TEST_PLUGIN_FAULT == CRASH_IN_INIT
  WriteThroughNull();
#elif TEST_PLUGIN_FAULT == CRASH_IN_THREAD
  HANDLE thread = CreateThread(nullptr, 0, &CrashingThread, nullptr, 0, nullptr);
  WaitForSingleObject(thread, INFINITE);
#endif
}

#if TEST_PLUGIN_FAULT != INIT_ONLY
extern "C" __declspec(dllexport) unsigned char Check(void*) {
#if TEST_PLUGIN_FAULT == CRASH_IN_CHECK
  __builtin_trap();
#elif TEST_PLUGIN_FAULT == CRASH_LATER
  static int checks = 0;
  if (++checks == 1000) CloseHandle(CreateThread(nullptr, 0, &CrashingThread, nullptr, 0, nullptr));
  if (checks > 1000) Sleep(1);
#endif
  return 0;
}
#endif

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void*) {
#if TEST_PLUGIN_FAULT == REFUSE_TO_LOAD
  if (reason == DLL_PROCESS_ATTACH) return FALSE;
#elif TEST_PLUGIN_FAULT == CRASH_IN_LOAD
  if (reason == DLL_PROCESS_ATTACH) WriteThroughNull();
#endif
  (void)reason;
  return TRUE;
}
