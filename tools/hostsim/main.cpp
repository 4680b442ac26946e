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
#include "RunStatus.h"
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
// default that exists (found, then, is true).
UserPath ChooseDll(const CommandLine& line, std::string& shown, bool& found, std::string& fault) {
  if (!line.dll.empty()) {
    shown = Shown(line.dll);
    return ResolvePath(line.dll, false);
  }
  std::string tried;
  for (const std::string& candidate : DefaultDllCandidates()) {
    shown = Printable(candidate);
    const UserPath path = ResolvePath(Wide(candidate), false);
    if (path.fault.empty() && GetFileAttributesW(path.windows.c_str()) != INVALID_FILE_ATTRIBUTES) {
      found = true;
      return path;
    }
    tried += (tried.empty() ? "" : " or ") + shown;
  }
  fault = "no plug-in DLL at " + tried + "; name one with --dll PATH";
  return {};
}

// Whether a scenario file starts as a Windows DLL or program does (MZ): the
// DLL given in the scenario's place.
bool LooksLikeADll(InputFile& input) {
  char mark[2];
  std::size_t got = 0;
  if (!input.rewindable() || !input.ReadAt(0, mark, 2, got).empty()) return false;
  // Reading at an offset moves the file's position: back to its start.
  return input.Rewind() && got == 2 && mark[0] == 'M' && mark[1] == 'Z';
}

// Reads the scenario from its start to its end, and plays each command when
// a simulator is given; stops at the first line that is invalid or cannot be
// played. Returns kPlayed, or the status to end with after its message. The
// pass that reads the scenario first (for a file the check before playing,
// for a pipe the one pass) notes a scenario without commands.
int ReadThrough(InputFile& input, const std::string& file, Simulator* simulator, bool first) {
  ScenarioReader reader(input);
  Output& out = StandardOutput();
  Step step;
  std::string error;
  int steps = 0;
  try {
    while (reader.Next(step, error)) {
      ++steps;
      if (simulator == nullptr) continue;
      if (!simulator->Play(step, out, error)) break;
      if (!out.fault().empty()) return kPlayed;
    }
  } catch (const std::bad_alloc&) {
    error = "line " + std::to_string(reader.line()) + ": out of memory";
  }
  if (!error.empty()) return Fail(kBadInput, file + ": " + error);
  if (first && steps == 0) Say(file + ": note: the scenario has no commands");
  return kPlayed;
}

// The host's library, loaded first as in a real host, so the plug-in finds it
// loaded. "" or the message.
std::string LoadHostLibrary(const HostLibrary& library) {
  if (library.loaded()) {
    library.Install(&SimHost::Entry);
    return "";
  }
  const unsigned long code = GetLastError();
  const std::string path = HostLibrary::Path();
  InputFile probe;
  std::string reason = probe.Open(ResolvePath(Wide(path), false));
  if (reason.empty()) reason = SystemReason(code);
  return "cannot load the host library " + Printable(path) + ": " + reason;
}

// The steps of a run: the command line; the scenario, opened and, when it is
// a file, checked whole before anything is played (a pipe, which can be read
// only once, is played as it comes and stops at its first bad line); the
// host library and the plug-in; then the scenario played.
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
  if (LooksLikeADll(input)) {
    return Fail(kBadInput,
                file + ": is a Windows DLL or program, not a scenario; name a plug-in DLL with --dll PATH");
  }
  if (input.rewindable()) {
    if (const int status = ReadThrough(input, file, nullptr, true); status != kPlayed) return status;
    if (!input.Rewind()) return Fail(kBadInput, file + ": cannot be read again from its start");
  }

  HostLibrary library;
  if (const std::string fault = LoadHostLibrary(library); !fault.empty()) return Fail(kNotLoaded, fault);
  std::string dll, fault;
  bool found = false;
  const UserPath dllPath = ChooseDll(line, dll, found, fault);
  if (!fault.empty()) return Fail(kNotLoaded, fault);
  InstallCrashReport("hostsim: " + file + ": ");
  ShowPluginDebugOutput();
  WatchCalls(line.timeout);
  PluginDll plugin;
  RunGuarded("loading " + dll, [&] { fault = plugin.Load(dllPath); });
  if (!fault.empty()) return Fail(kNotLoaded, dll + ": " + fault);
  CatchPluginExits(static_cast<HMODULE>(plugin.module()));
  if (found) {
    Say("loaded the plug-in DLL " + Shown(PlainPath(dllPath.windows)) +
        ", found from hostsim.exe's folder (--dll PATH loads another)");
  }

  Simulator simulator(plugin);
  const int status = ReadThrough(input, file, &simulator, !input.rewindable());
  return status == kPlayed ? Finish(kPlayed) : status;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  StartRunStatus();
  CatchInterrupts();
  int status = kBadInput;
  try {
    status = Run(argc, argv);
  } catch (const std::bad_alloc&) {
    Say("out of memory");
  }
  TellExit(status);
  return status;
}
