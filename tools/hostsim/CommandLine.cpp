#include "CommandLine.h"

#include "CrashGuard.h"
#include "DefaultDll.h"
#include "Printable.h"

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  bool options = true;  // until "--"
  for (int i = 1; i < argc && line.error.empty(); ++i) {
    const std::string arg = argv[i];
    if (options && (arg == "--help" || arg == "-h")) {
      line.help = true;
    } else if (options && arg == "--dll") {
      if (i + 1 == argc || argv[i + 1][0] == '\0') {
        line.error = "--dll needs a path: --dll PATH";
      } else {
        line.dll = argv[++i];
      }
    } else if (options && arg.rfind("--dll=", 0) == 0) {
      line.dll = arg.substr(6);
      if (line.dll.empty()) line.error = "--dll needs a path: --dll PATH";
    } else if (options && arg == "--") {
      options = false;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      line.error = "unknown option '" + Printable(arg) + "'";
    } else if (!line.scenario.empty()) {
      line.error =
          "one scenario file at a time, not '" + Printable(line.scenario) + "' and '" + Printable(arg) + "'";
    } else {
      line.scenario = arg;
    }
  }
  if (line.help) line.error.clear();
  if (!line.help && line.error.empty() && line.scenario.empty()) line.error = "no scenario file given";
  return line;
}

std::string UsageText() {
  std::string defaults;
  for (const std::string& path : DefaultDllCandidates()) {
    defaults += (defaults.empty() ? "" : ",\n                else ") + path;
  }
  return "usage: hostsim [--dll PATH] SCENARIO\n"
         "       hostsim --help\n"
         "  SCENARIO    a file of commands, one a line (see tools/hostsim/README.md)\n"
         "  --dll PATH  the plug-in DLL to load; by default " +
         defaults +
         "\n"
         "  --help      this text\n"
         "exit status: 0 played, 1 a library would not load, 2 bad usage or scenario,\n"
         "  " +
         std::to_string(kCrashStatus) + " the plug-in crashed\n";
}
