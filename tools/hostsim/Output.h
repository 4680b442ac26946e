#pragma once
// hostsim's standard output: a buffer of its own written with the system's
// WriteFile, so that a write that fails (a full disk, a closed stream, a
// reader that went away) is seen, with the system's reason. It writes whole
// lines: each one as it ends when standard output is a pipe or a terminal,
// where someone may be watching; else a buffer's worth at a time (a line
// longer than the buffer goes out in parts), and what it holds before each
// call into the plug-in (CrashGuard.h), so that what the plug-in writes
// itself keeps its place. Main thread only, but for the crash report's last
// flush.
#include <string>
#include <string_view>

class Output {
public:
  // Appends text. False once a write has failed.
  bool Write(std::string_view text);
  // Writes out what is buffered. False once a write has failed.
  bool Flush();
  // Why standard output could not be written, or "".
  const std::string& fault() const { return fault_; }

private:
  bool WriteOut(std::size_t size);

  std::string buffer_;
  std::string fault_;
  int streamed_ = -1;  // whether each line goes out as it ends; -1 until known
};

Output& StandardOutput();
