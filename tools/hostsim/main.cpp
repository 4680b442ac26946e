// hostsim: a stand-in host that loads the plug-in DLL and plays a scenario
// against it, printing what the plug-in answers. See CommandLine.h for its
// command line and README.md for its exit statuses.
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "CommandLine.h"
#include "CrashGuard.h"
#include "DefaultDll.h"
#include "Files.h"
#include "PluginDll.h"
#include "Printable.h"
#include "Scenario.h"
#include "Simulator.h"
#include "support/HostLibrary.h"
#include "support/Module.h"

namespace {

constexpr int kPlayed = 0;
constexpr int kNotLoaded = 1;
constexpr int kBadInput = 2;

// One message on standard error, after everything written to standard output.
int Fail(int status, const std::string& message) {
  std::cout.flush();
  std::fflush(stdout);
  std::cerr << "hostsim: " << message << std::endl;
  return status;
}

// The DLL to load: the one named, else the first default that exists.
std::string ChooseDll(const CommandLine& line, std::string& fault) {
  if (!line.dll.empty()) return line.dll;
  std::string tried;
  for (const std::string& path : DefaultDllCandidates()) {
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return path;
    tried += (tried.empty() ? "" : " or ") + path;
  }
  fault = "no plug-in DLL at " + tried + "; name one with --dll PATH";
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  const CommandLine line = ParseCommandLine(argc, argv);
  if (line.help) {
    std::cout << UsageText();
    return kPlayed;
  }
  if (!line.error.empty()) {
    std::cerr << "hostsim: " << line.error << "\n" << UsageText();
    return kBadInput;
  }

  const std::string file = Printable(line.scenario);
  std::string bytes;
  const std::string unreadable = ReadFileBytes(WindowsPath(line.scenario), bytes);
  if (!unreadable.empty()) return Fail(kBadInput, file + ": " + unreadable);
  const Scenario scenario = ParseScenario(bytes);
  if (!scenario.error.empty()) return Fail(kBadInput, file + ": " + scenario.error);
  if (scenario.steps.empty()) std::cerr << "hostsim: " << file << ": note: the scenario has no commands\n";

  // The host's library first, as in a real host; the plug-in finds it loaded.
  HostLibrary library;
  if (!library.loaded()) {
    const unsigned long code = GetLastError();
    const std::string path = ProgramFolder() + "with-entry\\Kestrune.dll";
    std::string ignored;
    std::string reason = ReadFileBytes(path, ignored, 1);
    if (reason.empty()) reason = SystemReason(code);
    return Fail(kNotLoaded, "cannot load the host library " + Printable(path) + ": " + reason);
  }
  library.Install(&FakeHost::Entry);

  std::string fault;
  const std::string dll = ChooseDll(line, fault);
  if (!fault.empty()) return Fail(kNotLoaded, fault);
  InstallCrashReport("hostsim: " + file + ": ");
  PluginDll plugin;
  RunGuarded("loading " + Printable(dll), [&] { fault = plugin.Load(WindowsPath(dll)); });
  if (!fault.empty()) return Fail(kNotLoaded, Printable(dll) + ": " + fault);

  Simulator simulator(plugin);
  std::string error;
  if (!simulator.Play(scenario.steps, std::cout, error)) return Fail(kBadInput, file + ": " + error);
  return kPlayed;
}
