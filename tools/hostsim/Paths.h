#pragma once
// A path as the user typed it, turned into the one Windows name that opens
// exactly that file. Windows paths (C:\a, a\b, \\server\share\a) and Unix
// ones (/work/a, ../a) both work; a path that starts with / is on drive Z:,
// where Wine puts the Unix root. Relative paths are taken from the current
// folder. The result carries the long-path prefix \\?\, so that the system
// takes every part of it as written: a name over 259 characters, a reserved
// device name (nul.txt, com1), a trailing dot or space, any character the
// user's shell can pass.
#include <string>

struct UserPath {
  std::wstring windows;        // \\?\C:\... ; empty for standard input
  bool standardInput = false;  // "-", /dev/stdin, /dev/fd/0
  std::string fault;           // why the path names no file Windows can open, or ""
  // Said after "no such file": a path with a \ in it may mean a Unix name
  // that holds one, which Windows takes for a folder separator.
  std::string missingHint;
};

// allowInput: whether "-" and the names of standard input stand for it.
UserPath ResolvePath(const std::wstring& given, bool allowInput);

// The same path without its long-path prefix, as the system shows it
// (C:\a, \\server\share\a).
std::wstring PlainPath(const std::wstring& prefixed);
