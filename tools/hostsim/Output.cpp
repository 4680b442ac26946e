/*
 * Text gathers in one string, and Write decides when some of it goes to WriteOut, where the system
 * is called. The first failure stays in fault_. From then on nothing more is buffered or written,
 * and Write and Flush answer false.
 */
#include "Output.h"

#include <windows.h>

#include "Files.h"

namespace {
constexpr std::size_t kBuffer = 1 << 16;

HANDLE StandardOutputHandle() { return GetStdHandle(STD_OUTPUT_HANDLE); }
}  // namespace

bool Output::Write(std::string_view text) {
  if (!fault_.empty()) return false;
  buffer_ += text;
  if (streamed_ < 0) {
    const DWORD type = GetFileType(StandardOutputHandle());
    streamed_ = type == FILE_TYPE_PIPE || type == FILE_TYPE_CHAR;
  }
  if (streamed_ && !text.empty() && text.back() == '\n') return Flush();
  if (buffer_.size() < kBuffer) return true;
  const std::size_t lines = buffer_.rfind('\n');
  // With 65,000 bytes up to the last newline and 600 after it, the 600 stay for a later call.
  return WriteOut(lines == std::string::npos ? buffer_.size() : lines + 1);
}

bool Output::Flush() { return WriteOut(buffer_.size()); }

// Writes the first size bytes of the buffer and drops them.
bool Output::WriteOut(std::size_t size) {
  if (!fault_.empty()) return false;
  HANDLE out = StandardOutputHandle();
  if (size > 0 && (out == nullptr || out == INVALID_HANDLE_VALUE)) fault_ = "it is closed";
  std::size_t at = 0;
  while (fault_.empty() && at < size) {
    DWORD wrote = 0;
    // A write may take fewer bytes than offered, so the loop goes on from at; zero bytes count as
    // a failure, or it could spin forever.
    if (!WriteFile(out, buffer_.data() + at, static_cast<DWORD>(size - at), &wrote, nullptr) || wrote == 0) {
      const DWORD code = GetLastError();
      fault_ = code == ERROR_INVALID_HANDLE ? "it is closed" : SystemReason(code);
    }
    at += wrote;
  }
  if (!fault_.empty()) buffer_.clear();
  buffer_.erase(0, size);
  return fault_.empty();
}

Output& StandardOutput() {
  static Output output;
  return output;
}
