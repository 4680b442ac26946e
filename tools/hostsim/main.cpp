// hostsim: a stand-in host that loads the plug-in DLL and plays a scenario
// against it, printing what the plug-in answers. See CommandLine.h for its
// command line and ExitStatus.h and README.md for its exit statuses.
#include <windows.h>

#include <cstdio>
#include <new>
#include <string>

#include "CommandLine.h"
#include "CrashGuard.h"
#include "DefaultDll.h"
#include "ExitStatus.h"
#include "Files.h"
#include "Output.h"
#include "Paths.h"
#include "PluginDebugOutput.h"
#include "PluginDll.h"
#include "PluginExits.h"
#include "Printable.h"
#include "ScenarioReader.h"
#include "Simulator.h"
#include "Text.h"
#include "hostlib/HostLibrary.h"
#include "hostlib/Module.h"

namespace {

void Say(const std::string& message) {
  const std::string line = "hostsim: " + message + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

// Standard output could not be written. Through wine-run, whose pipe that
// is, wine-run reports it for the user's own output; hostsim says nothing.
int OutputFailed(const Output& out) {
  if (GetEnvironmentVariableW(L"WINE_RUN", nullptr, 0) == 0) {
    Say("cannot write to standard output: " + out.fault());
  }
  return kOutputStatus;
}

// One message on standard error, after everything written to standard output.
int Fail(int status, const std::string& message) {
  Output& out = StandardOutput();
  if (!out.Flush()) return OutputFailed(out);
  Say(message);
  return status;
}

// The end of a run: what is left of standard output written.
int Finish(int status) {
  Output& out = StandardOutput();
  return out.Flush() ? status : OutputFailed(out);
}

// The DLL to load and its name in messages: the one named, else the first
// default that exists.
UserPath ChooseDll(const CommandLine& line, std::string& shown, std::string& fault) {
  if (!line.dll.empty()) {
    shown = Shown(line.dll);
    return ResolvePath(line.dll, false);
  }
  std::string tried;
  for (const std::string& candidate : DefaultDllCandidates()) {
    shown = Printable(candidate);
    const UserPath path = ResolvePath(Wide(candidate), false);
    if (path.fault.empty() && GetFileAttributesW(path.windows.c_str()) != INVALID_FILE_ATTRIBUTES)
      return path;
    tried += (tried.empty() ? "" : " or ") + shown;
  }
  fault = "no plug-in DLL at " + tried + "; name one with --dll PATH";
  return {};
}

// Reads the whole scenario once, before anything is played: "" when every
// line is valid, else the message. steps counts the commands.
std::string CheckScenario(InputFile& input, int& steps) {
  ScenarioReader reader(input);
  Step step;
  std::string error;
  try {
    while (reader.Next(step, error)) ++steps;
  } catch (const std::bad_alloc&) {
    return "line " + std::to_string(reader.line()) + ": out of memory";
  }
  return error;
}

int Run(int argc, wchar_t** argv) {
  const CommandLine line = ParseCommandLine(argc, argv);
  if (line.help) {
    StandardOutput().Write(UsageText());
    return Finish(kPlayed);
  }
  if (!line.error.empty()) {
    Say(line.error);
    std::fputs(UsageText().c_str(), stderr);
    return kBadInput;
  }

  const std::string file = line.scenario == L"-" ? "standard input" : Shown(line.scenario);
  InputFile input;
  const std::string unreadable = input.Open(ResolvePath(line.scenario, true));
  if (!unreadable.empty()) return Fail(kBadInput, file + ": " + unreadable);
  // A file is checked whole before any of it is played; a pipe, which can be
  // read only once, is played as it comes, and stops at its first bad line.
  int steps = 0;
  if (input.rewindable()) {
    const std::string error = CheckScenario(input, steps);
    if (!error.empty()) return Fail(kBadInput, file + ": " + error);
    if (steps == 0) Say(file + ": note: the scenario has no commands");
    if (!input.Rewind()) return Fail(kBadInput, file + ": cannot be read again from its start");
  }

  // The host's library first, as in a real host; the plug-in finds it loaded.
  HostLibrary library;
  if (!library.loaded()) {
    const unsigned long code = GetLastError();
    const std::string path = ProgramFolder() + "with-entry\\Kestrune.dll";
    InputFile probe;
    std::string reason = probe.Open(ResolvePath(Wide(path), false));
    if (reason.empty()) reason = SystemReason(code);
    return Fail(kNotLoaded, "cannot load the host library " + Printable(path) + ": " + reason);
  }
  library.Install(&SimHost::Entry);

  std::string dll, fault;
  const UserPath dllPath = ChooseDll(line, dll, fault);
  if (!fault.empty()) return Fail(kNotLoaded, fault);
  InstallCrashReport("hostsim: " + file + ": ");
  ShowPluginDebugOutput();
  WatchCalls(line.timeout);
  PluginDll plugin;
  RunGuarded("loading " + dll, [&] { fault = plugin.Load(dllPath); });
  if (!fault.empty()) return Fail(kNotLoaded, dll + ": " + fault);
  CatchPluginExits(static_cast<HMODULE>(plugin.module()));

  Simulator simulator(plugin);
  ScenarioReader reader(input);
  Output& out = StandardOutput();
  Step step;
  std::string error;
  int played = 0;
  try {
    while (reader.Next(step, error)) {
      ++played;
      if (!simulator.Play(step, out, error)) return Fail(kBadInput, file + ": " + error);
      if (!out.fault().empty()) return Finish(kPlayed);
    }
  } catch (const std::bad_alloc&) {
    return Fail(kBadInput, file + ": line " + std::to_string(reader.line()) + ": out of memory");
  }
  if (!error.empty()) return Fail(kBadInput, file + ": " + error);
  if (!input.rewindable() && played == 0) {
    Say(file + ": note: the scenario has no commands");
  }
  return Finish(kPlayed);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    Say("out of memory");
    return kBadInput;
  }
}
