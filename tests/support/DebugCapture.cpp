/*
 * Gathers output into one process-wide string on Windows, which each constructor empties;
 * elsewhere it points standard error's descriptor at a temporary file until the destructor puts
 * the saved one back, and Bytes rereads that file from its start on each call.
 */
#include "support/DebugCapture.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {
std::string g_bytes;

// DBG_PRINTEXCEPTION_C carries the length with its terminating zero, then the
// text; continuing tells the raiser that a debugger took it.
LONG CALLBACK OnDebugString(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* record = info->ExceptionRecord;
  if (record->ExceptionCode != DBG_PRINTEXCEPTION_C || record->NumberParameters < 2) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  const auto length = static_cast<std::size_t>(record->ExceptionInformation[0]);
  const auto* text = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
  // The text "ab" comes with length 3 and adds two bytes; a length of zero must not get here, as
  // length - 1 would wrap.
  if (text != nullptr && length > 0) g_bytes.append(text, length - 1);
  return EXCEPTION_CONTINUE_EXECUTION;
}
}  // namespace

DebugCapture::DebugCapture() {
  g_bytes.clear();
  handler_ = AddVectoredExceptionHandler(1, OnDebugString);
}

DebugCapture::~DebugCapture() { RemoveVectoredExceptionHandler(handler_); }

std::string DebugCapture::Bytes() { return g_bytes; }

#else
#include <unistd.h>

#include <cstdio>

DebugCapture::DebugCapture() {
  std::fflush(stderr);
  saved_ = dup(STDERR_FILENO);
  std::FILE* file = std::tmpfile();
  // The duplicate keeps the file open after fclose closes the stream's own descriptor.
  file_ = file != nullptr ? dup(fileno(file)) : -1;
  if (file != nullptr) std::fclose(file);
  if (file_ >= 0) dup2(file_, STDERR_FILENO);
}

DebugCapture::~DebugCapture() {
  std::fflush(stderr);
  if (saved_ >= 0) {
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  if (file_ >= 0) close(file_);
}

std::string DebugCapture::Bytes() {
  std::string bytes;
  if (file_ < 0) return bytes;
  char buffer[4096];
  for (off_t at = 0;;) {
    // pread leaves alone the file offset that standard error shares, so reading midway does not
    // move where later output lands.
    const ssize_t n = pread(file_, buffer, sizeof buffer, at);
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
  return bytes;
}
#endif
