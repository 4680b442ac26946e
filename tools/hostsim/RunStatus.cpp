/*
 * One status file stays open, and Tell overwrites it from the start with the latest word.
 * StartRunStatus must come first, since Tell does nothing without an open file. The console
 * handler writes its word before it ends the process.
 */
#include "RunStatus.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "ExitStatus.h"

namespace {

// The file, or INVALID_HANDLE_VALUE; set once on the main thread before any
// other thread of hostsim's starts, read-only afterwards.
HANDLE g_file = INVALID_HANDLE_VALUE;

void Tell(const std::string& word) {
  if (g_file == INVALID_HANDLE_VALUE) return;
  const std::string line = word + "\n";
  DWORD wrote = 0;
  SetFilePointer(g_file, 0, nullptr, FILE_BEGIN);
  WriteFile(g_file, line.data(), static_cast<DWORD>(line.size()), &wrote, nullptr);
  // "exit 0" and its newline are one byte shorter than "running" and its own, so the old end must
  // be cut off.
  SetEndOfFile(g_file);
}

BOOL WINAPI OnControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  Tell("interrupted");
  // Asked with size 0, the call answers the size needed, so 0 means the variable is not set.
  if (GetEnvironmentVariableW(L"WINE_RUN", nullptr, 0) == 0) {
    std::fputs("hostsim: interrupted\n", stderr);
    std::fflush(stderr);
  }
  TerminateProcess(GetCurrentProcess(), kInterruptedStatus);
  return TRUE;
}

}  // namespace

void StartRunStatus() {
  wchar_t path[MAX_PATH + 1];
  const DWORD length = GetEnvironmentVariableW(L"WINE_RUN_STATUS", path, MAX_PATH + 1);
  // A path too long for the buffer gives a length above MAX_PATH, and the run goes on without a
  // file.
  if (length == 0 || length > MAX_PATH) return;
  g_file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
  Tell("running");
}

void TellExit(int status) { Tell("exit " + std::to_string(status)); }

void CatchInterrupts() { SetConsoleCtrlHandler(&OnControl, TRUE); }
