#pragma once
// Reading a user's file whole, with the system's reason when it cannot be
// read. Paths are Windows paths.
#include <cstddef>
#include <string>

// Reads up to limit bytes of the file at path into bytes. Returns "" on
// success, else why not: "no such file", "is a directory", or the system's
// own words.
std::string ReadFileBytes(const std::string& path, std::string& bytes, std::size_t limit = SIZE_MAX);

// The system's message for an error code, without its trailing full stop,
// and the code: "access denied (error 5)".
std::string SystemReason(unsigned long code);

// Wine maps the Unix root to drive Z:, so "/a/b" is "Z:/a/b" to Windows.
std::string WindowsPath(const std::string& path);
