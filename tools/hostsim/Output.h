#pragma once
// hostsim's standard output: a buffer of its own written with the system's
// WriteFile, so that a write that fails (a full disk, a closed stream, a
// reader that went away) is seen, with the system's reason. Main thread only,
// but for the crash report's last flush.
#include <string>
#include <string_view>

class Output {
public:
  // Appends text; writes the buffer out when it fills. False once a write
  // has failed.
  bool Write(std::string_view text);
  // Writes out what is buffered. False once a write has failed.
  bool Flush();
  // Why standard output could not be written, or "".
  const std::string& fault() const { return fault_; }

private:
  std::string buffer_;
  std::string fault_;
};

Output& StandardOutput();
