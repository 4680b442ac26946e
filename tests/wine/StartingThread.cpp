// A Windows program that returns from main while a thread of its own has not
// started, for the cases on the exit of the project's programs (exit.bats).
//   starting-thread suspended  a thread created suspended is resumed half a
//                              second after the exit began; the program's
//                              TLS callback prints a line as it starts
//   starting-thread plain      starts a thread that returns, and returns
// Prints "main returns" before it does; exit status 0.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

DWORD g_worker = 0;            // the suspended thread's id, set before it can run
HANDLE g_exitBegan = nullptr;  // set by the exit, before the wait for the threads

void Say(const char* line) {
  DWORD wrote = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, static_cast<DWORD>(std::strlen(line)), &wrote, nullptr);
}

// [any-thread] Before the program's other TLS callbacks (.CRT$XLF), so the
// line is out before the thread counts as started.
void NTAPI OnThreadEvent(PVOID, DWORD reason, PVOID) {
  if (reason == DLL_THREAD_ATTACH && g_worker != 0 && GetCurrentThreadId() == g_worker)
    Say("the suspended thread started\n");
}

DWORD WINAPI Returns(void*) { return 0; }

// Resumes the suspended thread half a second after the exit began.
DWORD WINAPI Resumer(void* worker) {
  WaitForSingleObject(g_exitBegan, INFINITE);
  Sleep(500);
  ResumeThread(static_cast<HANDLE>(worker));
  return 0;
}

// Registered after the exit's own wait, so it runs before it.
void ExitBegins() { SetEvent(g_exitBegan); }

}  // namespace

extern "C" __attribute__((section(".CRT$XLE"), used)) const PIMAGE_TLS_CALLBACK g_startingThreadEvents =
    &OnThreadEvent;

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  if (std::strcmp(argv[1], "plain") == 0) {
    CloseHandle(CreateThread(nullptr, 0, &Returns, nullptr, 0, nullptr));
  } else if (std::strcmp(argv[1], "suspended") == 0) {
    g_exitBegan = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD id = 0;
    HANDLE worker = CreateThread(nullptr, 0, &Returns, nullptr, CREATE_SUSPENDED, &id);
    g_worker = id;
    CloseHandle(CreateThread(nullptr, 0, &Resumer, worker, 0, nullptr));
    std::atexit(&ExitBegins);
  } else {
    return 2;
  }
  Say("main returns\n");
  return 0;
}
