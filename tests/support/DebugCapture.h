#pragma once
// Collects what the code under test writes to the debug output while the
// object lives, byte for byte. Natively that is standard error, redirected to
// a temporary file; on Windows the debugger-output exceptions that
// OutputDebugStringA raises, caught by a vectored handler. One at a time.
#include <string>

class DebugCapture {
public:
  DebugCapture();
  ~DebugCapture();
  DebugCapture(const DebugCapture&) = delete;
  DebugCapture& operator=(const DebugCapture&) = delete;

  // Everything written so far.
  std::string Bytes();

private:
#ifdef _WIN32
  void* handler_ = nullptr;
#else
  int saved_ = -1;
  int file_ = -1;
#endif
};
