// Calls Check, with nothing changed, as many times as the command line says
// (1000 without): the program in which callgrind counts Check's instructions.
// Check runs on a table of 16 channels on the lean host and is called through
// a pointer, as a host calls it. Fails if any answer is true.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Cases.h"
#include "Modules.h"
#include "plugin/exports.h"

int main(int argc, char** argv) {
  const long calls = argc > 1 ? std::atol(argv[1]) : 1000;
  const Modules modules;
  if (const std::string missing = modules.missing(); !missing.empty()) {
    std::fprintf(stderr, "check_loop: cannot load %s\n", missing.c_str());
    return 1;
  }
  Session session({&Init, &Check, &Check}, kReportChannels, Muting::None, true);
  bool (*volatile check)(IIntArray*) = &Check;
  long changed = 0;
  for (long i = 0; i < calls; ++i) changed += check(&session.host.array);
  return changed == 0 ? 0 : 1;
}
