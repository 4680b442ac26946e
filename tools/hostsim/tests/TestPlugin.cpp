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
//   EXIT_IN_INIT     Init calls exit(0)
//   EXIT_PROCESS     Init calls ExitProcess(7)
//   THROW_IN_INIT    a C++ exception leaves Init
//   TERMINATE_IN_CHECK  Check calls TerminateProcess on its own process, status 0
//   ABORT_IN_CHECK   Check calls abort()
//   STDCALL_INIT     Init is a __stdcall function, which pops its own argument
//   HANG_IN_CHECK    Check never returns
//   PRINTS           Init writes a line of its own to standard output
// Except for HUGE_ARRAY, the array is never touched; it is only passed through.
#include <windows.h>

#include <cstdlib>
#include <stdexcept>

#include "host/IIntArray.h"

#define CRASH_IN_INIT 1
#define CRASH_IN_CHECK 2
#define CRASH_IN_THREAD 3
#define REFUSE_TO_LOAD 4
#define INIT_ONLY 5
#define CRASH_IN_LOAD 6
#define HUGE_ARRAY 7
#define CRASH_LATER 8
#define EXIT_IN_INIT 9
#define EXIT_PROCESS 10
#define THROW_IN_INIT 11
#define TERMINATE_IN_CHECK 12
#define ABORT_IN_CHECK 13
#define STDCALL_INIT 14
#define HANG_IN_CHECK 15
#define PRINTS 16

#if TEST_PLUGIN_FAULT == STDCALL_INIT
#define INIT_CONVENTION __stdcall
#else
#define INIT_CONVENTION
#endif

namespace {

int g_inits = 0;

[[maybe_unused]] void WriteThroughNull() { *static_cast<int volatile*>(nullptr) = 1; }

[[maybe_unused]] DWORD WINAPI CrashingThread(void*) {
  WriteThroughNull();
  return 0;
}

}  // namespace

extern "C" __declspec(dllexport) void INIT_CONVENTION Init([[maybe_unused]] IIntArray* array) {
#if TEST_PLUGIN_FAULT == HUGE_ARRAY
  const int dims = 0x7FFFFFFF;
  array->Alloc(&dims, 1);
#elif TEST_PLUGIN_FAULT == EXIT_IN_INIT
  std::exit(0);
#elif TEST_PLUGIN_FAULT == EXIT_PROCESS
  ExitProcess(7);
#elif TEST_PLUGIN_FAULT == THROW_IN_INIT
  throw std::runtime_error("thrown by Init");
#elif TEST_PLUGIN_FAULT == PRINTS
  DWORD wrote = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "the plug-in's own line\n", 23, &wrote, nullptr);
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
#elif TEST_PLUGIN_FAULT == TERMINATE_IN_CHECK
  TerminateProcess(GetCurrentProcess(), 0);
#elif TEST_PLUGIN_FAULT == ABORT_IN_CHECK
  std::abort();
#elif TEST_PLUGIN_FAULT == HANG_IN_CHECK
  for (;;) Sleep(INFINITE);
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
