// The exit of a Windows program waits until every thread of the process has
// started. Under Wine 8 a new thread first sets itself up on the Unix side
// (its first call to the Wine server, its signal stack); a 32-bit process
// that ends meanwhile (ExitProcess tells the server to end every other
// thread, by a signal) dies of a segmentation fault in Wine's own signal
// handling, exit status 139, after the program's work is done. hostsim's
// --timeout watcher starts just before the DLL is loaded, so a DLL refused at
// once could end the run that way; GoogleTest starts a thread, created
// suspended and then resumed, the first time a test touches its per-thread
// state. Each thread, once set up, runs this program's TLS callback before its
// own code, so the exit waits until the callback has counted as many live
// threads as the system lists for the process.
#include "threadstarts/ThreadStarts.h"

#include <windows.h>
// after windows.h, which it needs
#include <tlhelp32.h>

#include <atomic>
#include <cstdlib>

namespace {

// The main thread, and every thread that started and has not ended.
std::atomic<int> g_started{1};

// [any-thread] The TLS callback, on each thread as it starts and ends.
void NTAPI OnThreadEvent(PVOID, DWORD reason, PVOID) {
  if (reason == DLL_THREAD_ATTACH) g_started.fetch_add(1);
  if (reason == DLL_THREAD_DETACH) g_started.fetch_sub(1);
}

// The threads the system lists for this process, started or not.
int ThreadsOfProcess() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
  }
  CloseHandle(snapshot);
  return count;
}

void AtExit() { WaitForStartingThreads(); }

const int g_registered = std::atexit(&AtExit);

}  // namespace

void WaitForStartingThreads() {
  // A thread created suspended and never resumed never starts: the bound
  // keeps such a program's exit from waiting for good.
  for (int wait = 0; wait < 500 && ThreadsOfProcess() > g_started.load(); ++wait) Sleep(10);
}

// The linker gathers the .CRT$XL* sections, in order, into the TLS directory's
// list of callbacks.
extern "C" __attribute__((section(".CRT$XLF"), used)) const PIMAGE_TLS_CALLBACK g_threadEvents =
    &OnThreadEvent;
