// Windows test programs only: their exit waits until every thread of the
// process has started. GoogleTest starts a thread of its own, created
// suspended and then resumed (the watcher of its thread-local values), the
// first time a test touches one of them (ASSERT_NO_FATAL_FAILURE, SCOPED_TRACE).
// A 32-bit process that Wine ends while such a thread is still starting dies
// of a segmentation fault in Wine's own signal handling, after the test has
// passed. Each thread that starts runs this program's TLS callback before its
// own code, so the exit waits, at most two seconds, until the callback has
// counted as many live threads as the system lists for the process.
#include <windows.h>
// after windows.h, which it needs
#include <tlhelp32.h>

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<int> g_started{1};  // the main thread, and every thread that started and has not ended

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

void WaitForStartingThreads() {
  for (int wait = 0; wait < 200 && ThreadsOfProcess() > g_started.load(); ++wait) Sleep(10);
}

const int g_registered = std::atexit(&WaitForStartingThreads);

}  // namespace

// The linker gathers the .CRT$XL* sections, in order, into the TLS directory's
// list of callbacks.
extern "C" __attribute__((section(".CRT$XLF"), used)) const PIMAGE_TLS_CALLBACK g_threadEvents =
    &OnThreadEvent;
