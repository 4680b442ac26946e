// hostsim: a stand-in host that loads the plug-in DLL and plays a scenario
// against it, printing what the plug-in answers.
//   hostsim [--dll PATH] SCENARIO
// PATH and SCENARIO may be Windows paths or, under Wine, Unix ones.
// Exit status: 0 played, 1 a library would not load, 2 bad usage or scenario.
#include <fstream>
#include <iostream>
#include <string>

#include "Scenario.h"
#include "Simulator.h"
#include "support/HostLibrary.h"
#include "support/PluginLibrary.h"

namespace {

// Wine maps the Unix root to drive Z:, so "/a/b" is "Z:/a/b" to Windows.
std::string WindowsPath(const std::string& path) { return path.rfind('/', 0) == 0 ? "Z:" + path : path; }

int Usage() {
  std::cerr << "usage: hostsim [--dll PATH] SCENARIO\n"
               "  PATH: the plug-in DLL (default " HOSTSIM_DEFAULT_DLL
               ")\n"
               "  SCENARIO: a file of commands; see tools/hostsim/README.md\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dll = HOSTSIM_DEFAULT_DLL;
  std::string file;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--dll" && i + 1 < argc) {
      dll = argv[++i];
    } else if (file.empty() && !arg.empty() && arg[0] != '-') {
      file = arg;
    } else {
      return Usage();
    }
  }
  if (file.empty()) return Usage();

  std::ifstream input(WindowsPath(file));
  if (!input) {
    std::cerr << "hostsim: cannot read " << file << "\n";
    return 2;
  }
  const Scenario scenario = ParseScenario(input);
  if (!scenario.error.empty()) {
    std::cerr << "hostsim: " << file << ": " << scenario.error << "\n";
    return 2;
  }

  // The host's library first, as in a real host; the plug-in finds it loaded.
  HostLibrary library;
  if (!library.loaded()) {
    std::cerr << "hostsim: cannot load the host library with-entry\\Kestrune.dll beside hostsim.exe\n";
    return 1;
  }
  library.Install(&FakeHost::Entry);
  PluginLibrary plugin(WindowsPath(dll).c_str());
  if (!plugin.loaded()) {
    std::cerr << "hostsim: cannot load " << dll << " with its exports Init and Check\n";
    return 1;
  }

  Simulator simulator(plugin);
  std::string error;
  if (!simulator.Play(scenario.steps, std::cout, error)) {
    std::cerr << "hostsim: " << file << ": " << error << "\n";
    return 2;
  }
  return 0;
}
