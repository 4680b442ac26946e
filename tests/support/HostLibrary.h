#pragma once
// Keeps one of the tests' host libraries loaded for the life of the object,
// so the plug-in's lookup finds it. Both are named Kestrune and live in
// folders beside the test program: "with-entry" exports GetInterface,
// "without-entry" does not.
#include <string>

#include "host/IHostInterface.h"

class HostLibrary {
public:
  enum class Kind { WithEntry, WithoutEntry };
  explicit HostLibrary(Kind kind = Kind::WithEntry);
  ~HostLibrary();
  HostLibrary(const HostLibrary&) = delete;
  HostLibrary& operator=(const HostLibrary&) = delete;

  bool loaded() const { return handle_ != nullptr; }
  // Routes the library's GetInterface to entry.
  void Install(CreateInterfaceFn entry);

private:
  void* handle_ = nullptr;
};

// The folder that holds the running test program, with a trailing separator.
std::string ProgramFolder();
