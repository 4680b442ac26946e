/*
 * Loads the library of the chosen kind from its folder beside the program and passes entries to it
 * through its KestruneInstall export.
 */
#include "hostlib/HostLibrary.h"

namespace {
using InstallFn = void (*)(CreateInterfaceFn);

#ifdef _WIN32
constexpr const char* kWithEntry = "with-entry\\";
constexpr const char* kWithoutEntry = "without-entry\\";
#else
constexpr const char* kWithEntry = "with-entry/";
constexpr const char* kWithoutEntry = "without-entry/";
#endif
}  // namespace

std::string HostLibrary::Path(Kind kind) {
  return ProgramFolder() + (kind == Kind::WithEntry ? kWithEntry : kWithoutEntry) + LibraryFile("Kestrune");
}

HostLibrary::HostLibrary(Kind kind) : module_(Path(kind)) {}

HostLibrary::~HostLibrary() { Install(nullptr); }

void HostLibrary::Install(CreateInterfaceFn entry) const {
  // Find gives null when the library did not load, so the call then does nothing.
  if (auto install = module_.Find<InstallFn>("KestruneInstall")) install(entry);
}
