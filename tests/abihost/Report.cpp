/*
 * Formats each message into a fixed stack buffer and passes it to standard output in one WriteFile
 * call. Failures add to one process-wide count, from which the program chooses its exit status.
 * Logs gather their lines in a fixed heap block and are compared as plain text, so order and
 * spelling both matter.
 */
#include "Report.h"

#include "Win32.h"

namespace {
int g_failures = 0;

// Cuts a line that is too long, for which _vsnprintf answers a negative number: after "FAIL: " at
// most 1016 characters stay, 1023 bytes in all with the line break.
void WriteLine(const char* prefix, const char* format, va_list args) {
  char line[1024];
  const unsigned prefixLength = strlen(prefix);
  for (unsigned i = 0; i < prefixLength; ++i) line[i] = prefix[i];
  int n = _vsnprintf(line + prefixLength, sizeof line - prefixLength - 1, format, args);
  if (n < 0 || n > static_cast<int>(sizeof line - prefixLength - 2)) n = sizeof line - prefixLength - 2;
  unsigned length = prefixLength + static_cast<unsigned>(n);
  line[length++] = '\n';
  uint32_t written = 0;
  WriteFile(GetStdHandle(kStdOutputHandle), line, length, &written, nullptr);
}

// Writes text as it is, line breaks included.
void WriteText(const char* text) {
  uint32_t written = 0;
  WriteFile(GetStdHandle(kStdOutputHandle), text, strlen(text), &written, nullptr);
}
}  // namespace

void Say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteLine("", format, args);
  va_end(args);
}

void Fail(const char* format, ...) {
  ++g_failures;
  va_list args;
  va_start(args, format);
  WriteLine("FAIL: ", format, args);
  va_end(args);
}

void FailAndExit(const char* format, ...) {
  ++g_failures;
  va_list args;
  va_start(args, format);
  WriteLine("FAIL: ", format, args);
  va_end(args);
  ExitProcess(1);
}

int Failures() { return g_failures; }

Log::Log() : text_(static_cast<char*>(HeapAlloc(GetProcessHeap(), kHeapZeroMemory, kCapacity))) {
  if (text_ == nullptr) FailAndExit("no memory for a call log");
}

Log::~Log() { HeapFree(GetProcessHeap(), 0, text_); }

// Keeps text_[length_] as the terminator. With 4 bytes of room a 2-character line fits, its line
// break and terminator included; a 3-character one ends the process.
void Log::Add(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const unsigned room = kCapacity - length_;
  const int n = _vsnprintf(text_ + length_, room - 1, format, args);
  va_end(args);
  if (n < 0 || static_cast<unsigned>(n) + 2 > room) FailAndExit("call log full");
  length_ += static_cast<unsigned>(n);
  text_[length_++] = '\n';
  text_[length_] = '\0';
}

void Log::Clear() {
  length_ = 0;
  text_[0] = '\0';
}

void ExpectLog(const char* what, const Log& expected, const Log& actual) {
  if (strcmp(expected.Text(), actual.Text()) == 0) return;
  Fail("%s: the calls differ", what);
  Say("--- expected:");
  // Not through Say, which would cut a long log.
  WriteText(expected.Text());
  Say("--- made:");
  WriteText(actual.Text());
  Say("---");
}
