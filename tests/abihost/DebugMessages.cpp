/*
 * Collects debugger output in one process-wide buffer that the exception handler fills and the
 * cases read back through the accessors. Messages are appended without separators, so only the
 * count tells two short ones from one long one.
 */
#include "DebugMessages.h"

#include "Report.h"
#include "Win32.h"

namespace {
char g_bytes[4096];
unsigned g_length = 0;
int g_count = 0;

long __stdcall OnException(ExceptionPointers* info) {
  const ExceptionRecord* record = info->record;
  if (record->code != kDbgPrintExceptionC) return kExceptionContinueSearch;
  // Counted before the checks, so a malformed message still shows in the count.
  ++g_count;
  if (record->numberParameters < 2) {
    Fail("a debug message with %u parameters", record->numberParameters);
    return kExceptionContinueExecution;
  }
  const auto length = static_cast<unsigned>(record->information[0]);
  const auto* text = reinterpret_cast<const char*>(record->information[1]);
  if (length == 0 || text == nullptr || text[length - 1] != '\0') {
    Fail("a debug message whose length %u does not end at its terminating zero", length);
    return kExceptionContinueExecution;
  }
  // The length includes the terminating zero, so a length of 5 stores 4 bytes. Once the buffer is
  // full further bytes are dropped, though the message stays counted.
  for (unsigned i = 0; i + 1 < length && g_length < sizeof g_bytes; ++i) g_bytes[g_length++] = text[i];
  return kExceptionContinueExecution;
}
}  // namespace

void CaptureDebugMessages() {
  if (AddVectoredExceptionHandler(1, OnException) == nullptr) FailAndExit("no vectored handler");
}

const char* DebugBytes() { return g_bytes; }
unsigned DebugLength() { return g_length; }
int DebugMessageCount() { return g_count; }

void ClearDebugMessages() {
  g_length = 0;
  g_count = 0;
}
