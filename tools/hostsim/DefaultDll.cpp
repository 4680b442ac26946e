#include "DefaultDll.h"

#include "hostlib/Module.h"

std::vector<std::string> DefaultDllCandidates() {
  const std::string folder = ProgramFolder();
  std::vector<std::string> candidates;
  // HOSTSIM_DIST_DLL: dist/Fadewatch.dll relative to the folder the build
  // puts hostsim.exe in, or empty when the build writes no dist/.
  std::string dist = HOSTSIM_DIST_DLL;
  if (!dist.empty()) {
    for (char& c : dist) c = c == '/' ? '\\' : c;
    candidates.push_back(folder + dist);
  }
  candidates.push_back(folder + "Fadewatch.dll");
  return candidates;
}
