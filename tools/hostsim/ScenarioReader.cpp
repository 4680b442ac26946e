#include "ScenarioReader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kBuffer = 1 << 16;
// A line's command longer than this has its memory given back after it.
constexpr std::size_t kKeptCapacity = 1 << 20;

// UTF-16 without a byte-order mark: in the bytes the first read gave, every
// other byte is 0x00 and the others are not, in two pairs at least.
bool LooksLikeUtf16(const char* bytes, std::size_t size) {
  size = std::min<std::size_t>(size, 64) & ~std::size_t{1};
  if (size < 4) return false;
  for (const std::size_t zero : {std::size_t{0}, std::size_t{1}}) {
    bool alike = true;
    for (std::size_t i = 0; i < size && alike; i += 2) {
      alike = bytes[i + zero] == '\0' && bytes[i + 1 - zero] != '\0';
    }
    if (alike) return true;
  }
  return false;
}

}  // namespace

ScenarioReader::ScenarioReader(InputFile& file) : file_(file), buffer_(kBuffer) {}

bool ScenarioReader::Fill(std::string& error) {
  if (ended_) return false;
  at_ = 0;
  end_ = 0;
  // At the start, enough for any byte-order mark, when the input comes in drips.
  do {
    std::size_t got = 0;
    error = file_.Read(buffer_.data() + end_, buffer_.size() - end_, got);
    if (!error.empty()) {
      error = "cannot be read: " + error;
      return false;
    }
    if (got == 0) ended_ = true;
    end_ += got;
  } while (!started_ && !ended_ && end_ < 4);
  if (!started_) {
    started_ = true;
    error = StartFault();
    if (!error.empty()) return false;
    if (end_ >= 3 && std::memcmp(buffer_.data(), "\xEF\xBB\xBF", 3) == 0) at_ = 3;
  }
  return end_ > 0;
}

std::string ScenarioReader::StartFault() const {
  const std::string_view start(buffer_.data(), std::min<std::size_t>(end_, 2));
  const std::string_view mark(buffer_.data(), std::min<std::size_t>(end_, 4));
  if (mark == std::string_view("\xFF\xFE\0\0", 4) || mark == std::string_view("\0\0\xFE\xFF", 4)) {
    return "line 1: the file is UTF-32 text; save it as UTF-8 or plain ASCII";
  }
  if (start == "\xFF\xFE" || start == "\xFE\xFF") {
    return "line 1: the file is UTF-16 text; save it as UTF-8 or plain ASCII";
  }
  if (LooksLikeUtf16(buffer_.data(), end_)) {
    return "line 1: the file looks like UTF-16 text without a byte-order mark (every other byte is 0x00); "
           "save it as UTF-8 or plain ASCII";
  }
  return "";
}

// The next line's command into command_: the bytes before its '#', without
// the CR of a CR LF. False at the end of the file or on a fault.
bool ScenarioReader::ReadLine(std::string& error) {
  if (command_.capacity() > kKeptCapacity) std::string().swap(command_);
  command_.clear();
  ++line_;  // the line being read, also while it is read (for a report of no memory)
  bool any = false;
  bool comment = false;
  for (;;) {
    if (at_ == end_) {
      if (!Fill(error)) {
        if (!error.empty()) return false;
        break;
      }
      if (at_ == end_) continue;  // only a byte-order mark so far
    }
    any = true;
    const char* from = buffer_.data() + at_;
    const char* stop = buffer_.data() + end_;
    const char* newline =
        static_cast<const char*>(std::memchr(from, '\n', static_cast<std::size_t>(stop - from)));
    const char* until = newline != nullptr ? newline : stop;
    if (!comment) {
      const char* hash = std::find(from, until, '#');
      command_.append(from, hash);
      comment = hash != until;
    }
    at_ = static_cast<std::size_t>(until - buffer_.data());
    if (newline != nullptr) {
      ++at_;
      break;
    }
  }
  if (!any) {
    --line_;
    return false;
  }
  if (!comment && !command_.empty() && command_.back() == '\r') command_.pop_back();
  return true;
}

bool ScenarioReader::Next(Step& step, std::string& error) {
  error.clear();
  while (ReadLine(error)) {
    const std::string fault = ParseCommand(command_, step);
    if (!fault.empty()) {
      error = "line " + std::to_string(line_) + ": " + fault;
      return false;
    }
    step.line = line_;
    if (step.op != Step::Op::None) return true;
  }
  return false;
}
