#include "Modules.h"

#include "LeanHost.h"

Modules::Modules() : baseline_(ProgramFolder() + LibraryFile("Baseline")) { host_.Install(LeanHostEntry); }

std::string Modules::missing() const {
  if (!host_.loaded()) return "the host library " + LibraryFile("Kestrune");
  for (const bool locked : {false, true}) {
    const Side side = baseline(locked);
    if (side.init == nullptr || side.idle == nullptr || side.changed == nullptr) {
      return "the baseline module " + LibraryFile("Baseline");
    }
  }
  return {};
}

Side Modules::baseline(bool locked) const {
  using InitFn = decltype(Side::init);
  using CheckFn = decltype(Side::idle);
  return {baseline_.Find<InitFn>(locked ? "BaselineInitLocked" : "BaselineInit"),
          baseline_.Find<CheckFn>("BaselineGlobalByte"),
          baseline_.Find<CheckFn>(locked ? "BaselineCopyLocked" : "BaselineCopy")};
}
