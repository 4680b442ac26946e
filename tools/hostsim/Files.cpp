#include "Files.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdint>

std::string WindowsPath(const std::string& path) { return path.rfind('/', 0) == 0 ? "Z:" + path : path; }

std::string SystemReason(unsigned long code) {
  char text[512] = {};
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                text, sizeof text, nullptr);
  while (length > 0 &&
         (std::isspace(static_cast<unsigned char>(text[length - 1])) || text[length - 1] == '.')) {
    --length;
  }
  std::string reason(text, length);
  if (reason.empty()) reason = "system error";
  // "Access denied" reads "access denied" inside a message; "DLL ..." stays.
  if (reason.size() > 1 && std::islower(static_cast<unsigned char>(reason[1]))) {
    reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  }
  return reason + " (error " + std::to_string(code) + ")";
}

std::string ReadFileBytes(const std::string& path, std::string& bytes, std::size_t limit) {
  bytes.clear();
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return "no such file";
    return SystemReason(code);
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return "is a directory";
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return SystemReason(GetLastError());
  std::string reason;
  char buffer[65536];
  while (bytes.size() < limit) {
    DWORD got = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(sizeof buffer, limit - bytes.size()));
    if (!ReadFile(file, buffer, wanted, &got, nullptr)) {
      reason = SystemReason(GetLastError());
      break;
    }
    if (got == 0) break;
    bytes.append(buffer, got);
  }
  CloseHandle(file);
  return reason;
}
