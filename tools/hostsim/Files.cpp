#include "Files.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "Text.h"

namespace {

std::string OpenFault(DWORD code, const UserPath& path) {
  if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return "no such file" + path.missingHint;
  if (code == ERROR_FILENAME_EXCED_RANGE) return "is a name too long even for Windows' long paths";
  // Wine's answer for a Unix path longer than Linux takes.
  if (code == ERROR_GEN_FAILURE)
    return "cannot be opened: " + SystemReason(code) + " (a path over Linux's 4,095 bytes?)";
  return SystemReason(code);
}

}  // namespace

std::string SystemReason(unsigned long code) {
  char text[512] = {};
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                text, sizeof text, nullptr);
  while (length > 0 &&
         (std::isspace(static_cast<unsigned char>(text[length - 1])) || text[length - 1] == '.')) {
    --length;
  }
  std::string reason(text, length);
  // Codes for which Wine has no words: 433, ERROR_NO_SUCH_DEVICE (as for
  // /dev/tty with no terminal).
  if (reason.empty() && code == 433) reason = "no such device (no terminal?)";
  if (reason.empty()) reason = "system error";
  for (std::size_t at; (at = reason.find('%')) != std::string::npos && at + 1 < reason.size() &&
                       std::isdigit(static_cast<unsigned char>(reason[at + 1]));) {
    reason.replace(at, 2, "the file");
  }
  // "Access denied" reads "access denied" inside a message; "DLL ..." stays.
  if (reason.size() > 1 && std::islower(static_cast<unsigned char>(reason[1]))) {
    reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  }
  return reason + " (error " + std::to_string(code) + ")";
}

std::string InputFile::Open(const UserPath& path, bool regularOnly) {
  if (!path.fault.empty()) return path.fault;
  HANDLE file;
  if (path.standardInput) {
    file = GetStdHandle(STD_INPUT_HANDLE);
    if (file == nullptr || file == INVALID_HANDLE_VALUE) return "standard input is closed";
  } else {
    const DWORD attributes = GetFileAttributesW(path.windows.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      const DWORD code = GetLastError();
      if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_INVALID_NAME ||
          code == ERROR_FILENAME_EXCED_RANGE) {
        return OpenFault(code, path);
      }
    } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      return "is a directory";
    }
    file = CreateFileW(path.windows.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return OpenFault(GetLastError(), path);
    owned_ = true;
  }
  handle_ = file;
  const DWORD type = GetFileType(file);
  if (type == FILE_TYPE_DISK) {
    LARGE_INTEGER size;
    regular_ = GetFileSizeEx(file, &size) != 0;
    size_ = regular_ ? static_cast<std::uint64_t>(size.QuadPart) : 0;
    // Standard input may be part-read already; read it from where it stands.
    if (path.standardInput) regular_ = false;
  }
  if (type == FILE_TYPE_DISK) return "";
  if (type == FILE_TYPE_PIPE && !regularOnly) return "";
  DWORD mode = 0;
  console_ = path.standardInput && GetConsoleMode(file, &mode) != 0;
  if (path.standardInput && !regularOnly) return "";  // a terminal
  if (type == FILE_TYPE_PIPE) return "is a pipe, not a regular file";
  if (type == FILE_TYPE_CHAR) return "is a device, not a file";
  return "is not a regular file";
}

// A line typed at the console, in UTF-8, up to size bytes. The read also
// returns when Ctrl-D is typed, as at a Unix terminal: that ends the input,
// after what was typed before it on the line; so does a line that starts
// with Ctrl-Z, as at a Windows one.
std::string InputFile::ReadTyped(char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  if (ended_) return "";
  wchar_t typed[1024];
  CONSOLE_READCONSOLE_CONTROL control{};
  control.nLength = sizeof control;
  control.dwCtrlWakeupMask = 1u << 4;  // Ctrl-D
  DWORD read = 0;
  const DWORD room = static_cast<DWORD>(std::min<std::size_t>(size / 3, sizeof typed / sizeof typed[0]));
  if (!ReadConsoleW(handle_, typed, room, &read, &control)) return SystemReason(GetLastError());
  std::wstring_view text(typed, read);
  const std::size_t end = text.find(L'\x04');
  if (end != std::wstring_view::npos || text.substr(0, 1) == L"\x1A") {
    ended_ = true;
    text = text.substr(0, end == std::wstring_view::npos ? 0 : end);
  }
  const std::string bytes = Utf8(text);
  std::copy(bytes.begin(), bytes.end(), buffer);
  got = bytes.size();
  return "";
}

std::string InputFile::Read(char* buffer, std::size_t size, std::size_t& got) {
  if (console_) return ReadTyped(buffer, size, got);
  got = 0;
  DWORD read = 0;
  if (!ReadFile(handle_, buffer, static_cast<DWORD>(size), &read, nullptr)) {
    const DWORD code = GetLastError();
    // The writer of a pipe closed its end: that is the end of the input.
    if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) return "";
    // What Wine answers for a descriptor that is no file to read (a
    // directory, or one the shell closed).
    if (code == ERROR_INVALID_FUNCTION) return "it is not open for reading (a directory, or closed?)";
    return SystemReason(code);
  }
  got = read;
  return "";
}

std::string InputFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset);
  if (!SetFilePointerEx(handle_, at, nullptr, FILE_BEGIN)) return SystemReason(GetLastError());
  while (got < size) {
    std::size_t part = 0;
    const std::string fault = Read(buffer + got, size - got, part);
    if (!fault.empty()) return fault;
    if (part == 0) break;
    got += part;
  }
  return "";
}

bool InputFile::Rewind() {
  LARGE_INTEGER start{};
  return regular_ && SetFilePointerEx(handle_, start, nullptr, FILE_BEGIN) != 0;
}

InputFile::~InputFile() {
  if (owned_) CloseHandle(handle_);
}
