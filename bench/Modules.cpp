/*
 * Points the host library's entry at LeanHostEntry once, then looks up baseline exports by name on
 * each request; missing() is the check to make before calling through those pointers.
 */
#include "Modules.h"

#include "LeanHost.h"

Modules::Modules() : baseline_(ProgramFolder() + LibraryFile("Baseline")) { host_.Install(LeanHostEntry); }

std::string Modules::missing() const {
  if (!host_.loaded()) return "the host library " + LibraryFile("Kestrune");
  // One absent export of any kind counts as the whole module missing.
  for (const Kind kind : {Kind::Plain, Kind::Locked, Kind::Flagged}) {
    const Side side = baseline(kind);
    if (side.init == nullptr || side.idle == nullptr || side.changed == nullptr) {
      return "the baseline module " + LibraryFile("Baseline");
    }
  }
  return {};
}

Side Modules::baseline(Kind kind) const {
  using InitFn = decltype(Side::init);
  using CheckFn = decltype(Side::idle);
  // Locked yields BaselineInitLocked and BaselineCopyLocked; BaselineGlobalByte takes no suffix.
  const std::string suffix = kind == Kind::Locked ? "Locked" : kind == Kind::Flagged ? "Flagged" : "";
  return {baseline_.Find<InitFn>(("BaselineInit" + suffix).c_str()),
          baseline_.Find<CheckFn>("BaselineGlobalByte"),
          baseline_.Find<CheckFn>(("BaselineCopy" + suffix).c_str())};
}
