#pragma once
// Keeps one of the stand-in host libraries loaded for the life of the object,
// so the plug-in's lookup finds it. Both are named Kestrune and live in
// folders beside the program: "with-entry" exports GetInterface,
// "without-entry" does not.
#include <string>

#include "host/IHostInterface.h"
#include "hostlib/Module.h"

class HostLibrary {
public:
  enum class Kind { WithEntry, WithoutEntry };
  explicit HostLibrary(Kind kind = Kind::WithEntry);
  // Where the library of that kind is loaded from: its folder beside the
  // program.
  static std::string Path(Kind kind = Kind::WithEntry);
  // Routes the entry back to nothing before the library is unloaded.
  ~HostLibrary();
  HostLibrary(const HostLibrary&) = delete;
  HostLibrary& operator=(const HostLibrary&) = delete;

  bool loaded() const { return module_.loaded(); }
  // Routes the library's GetInterface to entry.
  void Install(CreateInterfaceFn entry) const;

private:
  Module module_;
};
