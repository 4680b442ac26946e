#include "Output.h"

#include <windows.h>

#include "Files.h"

namespace {
constexpr std::size_t kBuffer = 1 << 16;
}  // namespace

bool Output::Write(std::string_view text) {
  if (!fault_.empty()) return false;
  buffer_ += text;
  return buffer_.size() < kBuffer || Flush();
}

bool Output::Flush() {
  if (!fault_.empty()) return false;
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (!buffer_.empty() && (out == nullptr || out == INVALID_HANDLE_VALUE)) fault_ = "it is closed";
  std::size_t at = 0;
  while (fault_.empty() && at < buffer_.size()) {
    DWORD wrote = 0;
    const auto size = static_cast<DWORD>(buffer_.size() - at);
    if (!WriteFile(out, buffer_.data() + at, size, &wrote, nullptr) || wrote == 0) {
      const DWORD code = GetLastError();
      fault_ = code == ERROR_INVALID_HANDLE ? "it is closed" : SystemReason(code);
    }
    at += wrote;
  }
  buffer_.clear();
  return fault_.empty();
}

Output& StandardOutput() {
  static Output output;
  return output;
}
