#pragma once
// Reading a user's file, with the system's reason when it cannot be read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Paths.h"

// One file open for reading, or standard input, for the life of the object.
class InputFile {
public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens path. Returns "" when it can be read, else why not: "no such file",
  // "is a directory", "is a device, not a file", or the system's own words.
  // A pipe or FIFO is read too, unless regularOnly.
  std::string Open(const UserPath& path, bool regularOnly = false);

  // Reads up to size bytes; got is 0 at the end. Returns "" or the reason.
  // From a console, a line at a time, ending at Ctrl-D (see Files.cpp).
  std::string Read(char* buffer, std::size_t size, std::size_t& got);
  // Reads size bytes at offset of a regular file; fewer at its end.
  std::string ReadAt(std::uint64_t offset, char* buffer, std::size_t size, std::size_t& got);

  // Whether it can be read again from the start: a regular file can, a pipe
  // cannot.
  bool rewindable() const { return regular_; }
  // Back to the start of a regular file.
  bool Rewind();
  std::uint64_t size() const { return size_; }
  void* handle() const { return handle_; }

private:
  std::string ReadTyped(char* buffer, std::size_t size, std::size_t& got);

  void* handle_ = nullptr;
  bool console_ = false;  // standard input is a console: read as typed
  bool ended_ = false;    // the console's input was ended by Ctrl-D or Ctrl-Z
  bool owned_ = false;
  bool regular_ = false;
  std::uint64_t size_ = 0;
};

// The system's message for an error code, without its trailing full stop,
// and the code: "access denied (error 5)". A placeholder such as %1 in it is
// filled with "the file".
std::string SystemReason(unsigned long code);
