#pragma once
// What the code under test writes to its debug output (standard error in
// native builds) while a capture is on: kept here instead of written. Every
// other write passes through, so the fuzzer's and the sanitizers' reports
// still reach standard error. The fuzzer links with --wrap=write, so the
// write calls of the code linked into it come through here. One capture at a
// time. One thread only: the fuzzer's.
#include <string>

class DebugOutput {
public:
  DebugOutput();
  ~DebugOutput();
  DebugOutput(const DebugOutput&) = delete;
  DebugOutput& operator=(const DebugOutput&) = delete;

  // Everything written since the capture began.
  const std::string& Bytes() const { return bytes_; }

private:
  std::string bytes_;
};
