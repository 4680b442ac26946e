#include "CrashGuard.h"

#include <windows.h>

#include <cstdio>

#include "Output.h"
#include "Printable.h"
#include "Text.h"

namespace {

std::string g_prefix = "hostsim: ";
const std::string kOutside = "outside any command";
const std::string* g_where = &kOutside;  // the step under way, the caller's; main thread writes
DWORD g_mainThread = 0;                  // the thread that installed the report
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

// Writes the report after whatever output came before it, and ends the
// process at once: nothing of the plug-in runs again, not even its unloading.
[[noreturn]] void Report(const EXCEPTION_RECORD& record, const char* thread) {
  // The main thread lets go of its state at its next call into the plug-in;
  // one stuck in its own code (on a lock the crashed thread held, say) gets
  // two seconds, and then the report goes without its output and its step.
  bool steady = false;
  for (int wait = 0; wait < 200 && !(steady = TryEnterCriticalSection(&g_mainState)); ++wait) Sleep(10);
  if (steady) StandardOutput().Flush();
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(record.ExceptionCode));
  const std::string name = ExceptionName(record);
  const std::string text = g_prefix + (steady ? *g_where : kOutside) + ": the plug-in crashed" + thread +
                           " with exception " + code + (name.empty() ? "" : " (" + name + ")") + " at " +
                           Location(record.ExceptionAddress) + "\n";
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
  TerminateProcess(GetCurrentProcess(), kCrashStatus);
  ExitProcess(kCrashStatus);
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
  LeaveCriticalSection(&g_mainState);
  {
    ChainEntry entry;
    call();
  }
  EnterCriticalSection(&g_mainState);
  g_where = &kOutside;
}
