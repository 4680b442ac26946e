#include "Modules.h"

#include "LeanHost.h"

namespace {
using InstallFn = void (*)(CreateInterfaceFn entry);

#ifdef _WIN32
constexpr const char* kHostFolder = "with-entry\\";
#else
constexpr const char* kHostFolder = "with-entry/";
#endif
}  // namespace

Modules::Modules()
    : host_(ProgramFolder() + kHostFolder + LibraryFile("Kestrune")),
      baseline_(ProgramFolder() + LibraryFile("Baseline")) {
  Route(true);
}

Modules::~Modules() { Route(false); }

void Modules::Route(bool on) const {
  if (auto install = host_.Find<InstallFn>("KestruneInstall")) install(on ? LeanHostEntry : nullptr);
}

std::string Modules::missing() const {
  const Side side = baseline();
  if (host_.Find<InstallFn>("KestruneInstall") == nullptr)
    return "the host library " + LibraryFile("Kestrune");
  if (side.init == nullptr || side.idle == nullptr || side.changed == nullptr) {
    return "the baseline module " + LibraryFile("Baseline");
  }
  return {};
}

Side Modules::baseline() const {
  using InitFn = decltype(Side::init);
  using CheckFn = decltype(Side::idle);
  return {baseline_.Find<InitFn>("BaselineInit"), baseline_.Find<CheckFn>("BaselineGlobalByte"),
          baseline_.Find<CheckFn>("BaselineCopy")};
}
