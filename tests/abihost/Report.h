#pragma once
// What a case reports: lines on standard output, written at once so that
// they survive a crash later in the case, and the count of failures.
// Single-threaded: only the case's own thread reports.

// Writes one formatted line.
void Say(const char* format, ...);
// Writes "FAIL: " and the formatted line, and counts one failure.
void Fail(const char* format, ...);
// Fails and ends the process: the plug-in called something whose arguments
// are unknown, so its stack can no longer be trusted.
[[noreturn]] void FailAndExit(const char* format, ...);
int Failures();

// A record of calls, one line each, compared as a whole. Its text lives on
// the process heap, so that cases keep small stack frames.
class Log {
public:
  Log();
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void Add(const char* format, ...);
  void Clear();
  const char* Text() const { return text_; }

private:
  static constexpr unsigned kCapacity = 16384;
  char* text_;
  unsigned length_ = 0;
};

// Fails, showing both, unless actual holds exactly what expected holds.
void ExpectLog(const char* what, const Log& expected, const Log& actual);
