#include "CrashGuard.h"

#include <windows.h>

#include <atomic>
#include <cstdio>

#include "Output.h"
#include "Printable.h"
#include "RunStatus.h"
#include "Text.h"
#include "threadstarts/ThreadStarts.h"

namespace {

std::string g_prefix = "hostsim: ";
const std::string kOutside = "outside any command";
const std::string* g_where = &kOutside;  // the step under way, the caller's; main thread writes
std::string g_last;                      // "line 3: check", the step whose call returned last
DWORD g_mainThread = 0;                  // the thread that installed the report
std::atomic<unsigned> g_calls{0};        // calls into the plug-in so far, for the watch
std::atomic<bool> g_inCall{false};       // whether the main thread is in one
// What the report reads of the main thread's (g_where, standard output's
// buffer) is the main thread's to change only while it holds this: it holds
// it always but while it calls into the plug-in. A report from a thread of
// the plug-in's own takes it, so it never reads them halfway through a change.
CRITICAL_SECTION g_mainState;

std::string ExceptionName(const EXCEPTION_RECORD& record) {
  switch (record.ExceptionCode) {
    case EXCEPTION_ACCESS_VIOLATION: {
      if (record.NumberParameters < 2) return "access violation";
      const ULONG_PTR kind = record.ExceptionInformation[0];
      char text[80];
      std::snprintf(text, sizeof text, "access violation %s address 0x%08lX",
                    kind == 0   ? "reading"
                    : kind == 8 ? "executing"
                                : "writing",
                    static_cast<unsigned long>(record.ExceptionInformation[1]));
      return text;
    }
    case EXCEPTION_ILLEGAL_INSTRUCTION: return "illegal instruction";
    case EXCEPTION_PRIV_INSTRUCTION: return "privileged instruction";
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return "integer division by zero";
    case EXCEPTION_INT_OVERFLOW: return "integer overflow";
    case EXCEPTION_STACK_OVERFLOW: return "stack overflow";
    case EXCEPTION_BREAKPOINT: return "breakpoint";
    case EXCEPTION_DATATYPE_MISALIGNMENT: return "misaligned data";
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return "array bounds exceeded";
    case EXCEPTION_IN_PAGE_ERROR: return "in-page error";
    case EXCEPTION_FLT_DIVIDE_BY_ZERO: return "floating-point division by zero";
    case EXCEPTION_FLT_INVALID_OPERATION: return "invalid floating-point operation";
    case EXCEPTION_NONCONTINUABLE_EXCEPTION: return "non-continuable exception";
    case 0xE06D7363: return "a C++ exception of Microsoft's compiler that nothing caught";
    default: return "";
  }
}

// "crash.dll+0x1A2B", or the bare address outside any module.
std::string Location(const void* address) {
  char text[32];
  HMODULE module = nullptr;
  if (!GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<LPCSTR>(address), &module)) {
    std::snprintf(text, sizeof text, "0x%08lX",
                  static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(address)));
    return text;
  }
  // Static: a report for a stack overflow has little stack left.
  static wchar_t path[32768];
  path[GetModuleFileNameW(module, path, 32767)] = L'\0';
  std::wstring_view name(path);
  name.remove_prefix(name.find_last_of(L"\\/") + 1);
  std::snprintf(
      text, sizeof text, "+0x%lX",
      static_cast<unsigned long>(static_cast<const char*>(address) - reinterpret_cast<const char*>(module)));
  return Printable(Utf8(name)) + text;
}

// Takes the main thread's state, as a report from any thread must: the main
// thread lets go of it at its next call into the plug-in; one stuck in its
// own code (on a lock a crashed thread held, say) gets two seconds, and then
// the report goes without its output and its step. Holds it for good.
bool TakeMainState() {
  bool steady = false;
  for (int wait = 0; wait < 200 && !(steady = TryEnterCriticalSection(&g_mainState)); ++wait) Sleep(10);
  if (steady) StandardOutput().Flush();
  return steady;
}

void WriteError(const std::string& text) {
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}

// "line 3: check", or for a fault right after a call "line 3: after check"
// ("after loading X").
std::string Step(bool steady, bool fault) {
  if (!steady) return kOutside;
  if (g_where != &kOutside || !fault || g_last.empty()) return *g_where;
  const std::size_t line = g_last.find(": ");
  const std::size_t command = line == std::string::npos ? 0 : line + 2;
  return g_last.substr(0, command) + "after " + g_last.substr(command);
}

[[noreturn]] void EndWith(int status, const std::string& text) {
  WriteError(text);
  WaitForStartingThreads();
  TellExit(status);
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
  ExitProcess(static_cast<UINT>(status));
}

// Writes the report after whatever output came before it, and ends the
// process at once: nothing of the plug-in runs again, not even its unloading.
[[noreturn]] void Report(const EXCEPTION_RECORD& record, const char* thread) {
  const bool steady = TakeMainState();
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(record.ExceptionCode));
  const std::string name = ExceptionName(record);
  const std::string exception = std::string(" with exception ") + code +
                                (name.empty() ? "" : " (" + name + ")") + " at " +
                                Location(record.ExceptionAddress);
  std::string text = g_prefix + Step(steady, true);
  if (!steady || g_where != &kOutside || *thread != '\0') {
    text += ": the plug-in crashed" + std::string(thread) + exception;
  } else if (!g_last.empty()) {
    text += ": crashed" + exception +
            ", right after the plug-in's call (it may have damaged hostsim's memory or stack)";
  } else {
    text += ": hostsim crashed" + exception;
  }
  EndWith(kCrashStatus, text + "\n");
}

EXCEPTION_DISPOSITION NTAPI OnGuardedFault(EXCEPTION_RECORD* record, void*, CONTEXT*, void*) {
  constexpr DWORD kUnwinding = EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND;
  if (record->ExceptionFlags & kUnwinding) return ExceptionContinueSearch;
  Report(*record, "");
}

LONG WINAPI OnUnhandledFault(EXCEPTION_POINTERS* pointers) {
  Report(*pointers->ExceptionRecord, GetCurrentThreadId() == g_mainThread ? "" : " on a thread of its own");
}

// The thread's information block, through its Self field at fs:0x18 (the
// same as NtCurrentTeb, which trips GCC's bounds warnings).
NT_TIB* ThreadBlock() {
  NT_TIB* tib;
  asm("movl %%fs:0x18, %0" : "=r"(tib));
  return tib;
}

// Keeps a registration on the thread's exception chain while it lives. The
// system requires the record on the stack, so the object must be local.
class ChainEntry {
public:
  ChainEntry() : tib_(ThreadBlock()) {
    record_.Next = tib_->ExceptionList;
    record_.Handler = &OnGuardedFault;
    tib_->ExceptionList = &record_;
  }
  ~ChainEntry() { tib_->ExceptionList = record_.Next; }
  ChainEntry(const ChainEntry&) = delete;
  ChainEntry& operator=(const ChainEntry&) = delete;

private:
  NT_TIB* tib_;
  EXCEPTION_REGISTRATION_RECORD record_;
};

}  // namespace

void InstallCrashReport(const std::string& prefix) {
  g_prefix = prefix;
  g_mainThread = GetCurrentThreadId();
  InitializeCriticalSection(&g_mainState);
  EnterCriticalSection(&g_mainState);
  SetUnhandledExceptionFilter(&OnUnhandledFault);
}

void RunGuarded(const std::string& where, const std::function<void()>& call) {
  g_where = &where;
  g_calls.fetch_add(1);
  g_inCall.store(true);
  // What hostsim printed goes out before anything the plug-in writes itself.
  StandardOutput().Flush();
  LeaveCriticalSection(&g_mainState);
  {
    ChainEntry entry;
    call();
  }
  EnterCriticalSection(&g_mainState);
  g_inCall.store(false);
  g_last = where;
  g_where = &kOutside;
}

void EndRun(int status, const std::string& what) {
  const bool steady = TakeMainState();
  EndWith(status, g_prefix + Step(steady, false) + ": " + what + "\n");
}

void SayDuringStep(const std::string& what) {
  const bool main = GetCurrentThreadId() == g_mainThread;
  if (main) StandardOutput().Flush();
  WriteError(g_prefix + (main ? *g_where : kOutside) + ": " + what + "\n");
}

namespace {

DWORD WINAPI Watch(void* parameter) {
  const auto seconds = static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(parameter));
  unsigned watched = 0;
  ULONGLONG since = 0;
  for (;;) {
    Sleep(50);
    const unsigned call = g_calls.load();
    if (!g_inCall.load() || call != watched) {
      watched = call;
      since = GetTickCount64();
    } else if (GetTickCount64() - since >= seconds * 1000ULL) {
      EndRun(kTimeoutStatus, "the plug-in's call did not return within " + std::to_string(seconds) +
                                 (seconds == 1 ? " second" : " seconds") + " (--timeout)");
    }
  }
}

}  // namespace

void WatchCalls(unsigned seconds) {
  if (seconds == 0) return;
  CloseHandle(
      CreateThread(nullptr, 0, &Watch, reinterpret_cast<void*>(static_cast<ULONG_PTR>(seconds)), 0, nullptr));
}
