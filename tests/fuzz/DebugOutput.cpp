/*
 * Appends writes to standard error to the string of the live DebugOutput, through a pointer its
 * constructor sets and its destructor clears.
 */
#include "DebugOutput.h"

#include <unistd.h>

#include <cstddef>

extern "C" ssize_t __real_write(int fd, const void* buffer, std::size_t size);

namespace {
std::string* g_capture = nullptr;  // the capture under way, or null
}

extern "C" ssize_t __wrap_write(int fd, const void* buffer, std::size_t size) {
  if (fd != STDERR_FILENO || g_capture == nullptr) return __real_write(fd, buffer, size);
  g_capture->append(static_cast<const char*>(buffer), size);
  // Claims the full size, so the caller sees a complete write and has nothing to retry.
  return static_cast<ssize_t>(size);
}

DebugOutput::DebugOutput() { g_capture = &bytes_; }

DebugOutput::~DebugOutput() { g_capture = nullptr; }
