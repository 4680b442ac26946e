#include "Paths.h"

#include <windows.h>

#include <vector>

namespace {

constexpr std::wstring_view kLong = L"\\\\?\\";
constexpr std::wstring_view kLongUnc = L"\\\\?\\UNC\\";

bool IsLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

std::wstring CurrentFolder() {
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  std::wstring folder(size, L'\0');
  folder.resize(GetCurrentDirectoryW(size, folder.data()));
  if (folder.rfind(kLongUnc, 0) == 0) return L"\\\\" + folder.substr(kLongUnc.size());
  if (folder.rfind(kLong, 0) == 0) return folder.substr(kLong.size());
  return folder;
}

// Characters that Windows refuses in a name but a Unix name may hold.
bool Unnameable(const std::wstring& part) {
  for (const wchar_t c : part) {
    if (c < 0x20 || std::wstring_view(L"*?<>|\"").find(c) != std::wstring_view::npos) return true;
  }
  return false;
}

// Wine lists a Unix name that holds such characters with a short name that it
// also opens by: the part's short name, or "" when it has none Windows can use.
std::wstring ShortName(const std::wstring& folder, const std::wstring& part) {
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return L"";
  std::wstring found;
  do {
    if (part == entry.cFileName) found = entry.cAlternateFileName;
  } while (found.empty() && FindNextFileW(search, &entry));
  FindClose(search);
  // Wine does not find a short name by a colon in it.
  return Unnameable(found) || found.find(L':') != std::wstring::npos ? L"" : found;
}

// path with root (C: or \\server\share) and the parts below it, "." and ".." resolved as
// Windows does, by their names alone.
// Not GetFullPathNameW: it strips a trailing dot or space from a name and
// turns a reserved name (nul.txt) into its device, where the long-path name
// keeps the file the user named.
UserPath Join(const std::wstring& root, const std::wstring& below, UserPath path) {
  std::vector<std::wstring> parts;
  std::size_t at = 0;
  while (at <= below.size()) {
    const std::size_t end = std::min(below.find(L'\\', at), below.size());
    const std::wstring part = below.substr(at, end - at);
    at = end + 1;
    if (part.empty() || part == L".") continue;
    if (part == L"..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::wstring folder =
      root.rfind(L"\\\\", 0) == 0 ? std::wstring(kLongUnc) + root.substr(2) : std::wstring(kLong) + root;
  for (const std::wstring& part : parts) {
    std::wstring name = part;
    if (Unnameable(part)) {
      name = ShortName(folder, part);
      if (name.empty()) {
        path.fault =
            "holds a character that Windows cannot name (one of * ? < > | \" or a control character)";
        return path;
      }
    }
    folder += L"\\" + name;
  }
  // A root alone is its folder, \\?\C:\, not the volume \\?\C:.
  path.windows = parts.empty() ? folder + L"\\" : folder;
  return path;
}

// The names that stand for a descriptor the shell opened for hostsim.
bool IsDescriptor(const std::wstring& path) {
  return path.rfind(L"/dev/fd/", 0) == 0 || path.rfind(L"/proc/self/fd/", 0) == 0;
}

}  // namespace

UserPath ResolvePath(const std::wstring& given, bool allowInput) {
  UserPath path;
  if (allowInput &&
      (given == L"-" || given == L"/dev/stdin" || given == L"/dev/fd/0" || given == L"/proc/self/fd/0")) {
    path.standardInput = true;
    return path;
  }
  if (IsDescriptor(given)) {
    // Wine opens files in its server process, which does not hold the shell's
    // descriptors: /dev/fd/63 there is some other file or none.
    path.fault = "is a descriptor of the shell, which a Windows program cannot open; use - and redirect it";
    if (!allowInput) path.fault = "is a descriptor of the shell, which a Windows program cannot open";
    return path;
  }
  std::wstring text = given;
  for (wchar_t& c : text) c = c == L'/' ? L'\\' : c;
  if (given.find(L'\\') != std::wstring::npos && given.find(L'/') != std::wstring::npos) {
    path.missingHint =
        " (Windows takes \\ for a folder separator, so a file whose name holds one cannot be named)";
  }
  if (text.rfind(kLong, 0) == 0) {
    path.windows = text;
    return path;
  }
  if (text.rfind(L"\\\\.\\", 0) == 0) {
    path.fault = "names a Windows device, not a file";
    return path;
  }
  // \\server\share\rest: the share is the root. Not //srv/a, a Unix path,
  // which Linux reads as /srv/a.
  if (text.rfind(L"\\\\", 0) == 0 && given.rfind(L"//", 0) != 0) {
    std::size_t share = text.find(L'\\', 2);
    share = share == std::wstring::npos ? text.size() : text.find(L'\\', share + 1);
    share = share == std::wstring::npos ? text.size() : share;
    return Join(text.substr(0, share), text.substr(share), path);
  }
  if (given.rfind(L"/", 0) == 0) return Join(L"Z:", text, path);
  // C:\a or C: alone; "a:b" is a file name, as a Unix shell means it.
  if (text.size() >= 2 && IsLetter(text[0]) && text[1] == L':' && (text.size() == 2 || text[2] == L'\\')) {
    return Join(text.substr(0, 2), text.substr(2), path);
  }
  const std::wstring folder = CurrentFolder();
  const std::size_t rootEnd =
      folder.rfind(L"\\\\", 0) == 0 ? folder.find(L'\\', folder.find(L'\\', 2) + 1) : 2;
  const std::wstring root = folder.substr(0, std::min(rootEnd, folder.size()));
  if (text.rfind(L"\\", 0) == 0) return Join(root, text, path);
  return Join(root, folder.substr(root.size()) + L"\\" + text, path);
}

std::wstring PlainPath(const std::wstring& prefixed) {
  if (prefixed.rfind(kLongUnc, 0) == 0) return L"\\\\" + prefixed.substr(kLongUnc.size());
  if (prefixed.rfind(kLong, 0) == 0) return prefixed.substr(kLong.size());
  return prefixed;
}
