#include "CommandLine.h"

#include "CrashGuard.h"
#include "DefaultDll.h"
#include "Printable.h"
#include "Text.h"

std::string Shown(const std::wstring& arg) { return Printable(Utf8(arg)); }

CommandLine ParseCommandLine(int argc, const wchar_t* const* argv) {
  CommandLine line;
  for (int i = 1; i < argc && std::wstring_view(argv[i]) != L"--"; ++i) {
    const std::wstring_view arg = argv[i];
    if (arg == L"--help" || arg == L"-h") line.help = true;
  }
  if (line.help) return line;
  bool options = true;  // until "--"
  for (int i = 1; i < argc && line.error.empty(); ++i) {
    const std::wstring arg = argv[i];
    if (options && arg == L"--dll") {
      if (i + 1 == argc || argv[i + 1][0] == L'\0') {
        line.error = "--dll needs a path: --dll PATH";
      } else {
        line.dll = argv[++i];
      }
    } else if (options && arg.rfind(L"--dll=", 0) == 0) {
      line.dll = arg.substr(6);
      if (line.dll.empty()) line.error = "--dll needs a path: --dll PATH";
    } else if (options && arg == L"--") {
      options = false;
    } else if (options && arg.size() > 1 && arg[0] == L'-') {
      line.error = "unknown option '" + Shown(arg) + "'";
    } else if (!line.scenario.empty()) {
      line.error = "one scenario file at a time, not '" + Shown(line.scenario) + "' and '" + Shown(arg) + "'";
    } else {
      line.scenario = arg;
    }
  }
  if (line.error.empty() && line.scenario.empty()) line.error = "no scenario file given";
  return line;
}

std::string UsageText() {
  std::string defaults;
  for (const std::string& path : DefaultDllCandidates()) {
    defaults += (defaults.empty() ? "" : ",\n                else ") + Printable(path);
  }
  return "usage: hostsim [--dll PATH] SCENARIO\n"
         "       hostsim --help\n"
         "  SCENARIO    a file of commands, one a line (see tools/hostsim/README.md);\n"
         "              - reads them from standard input\n"
         "  --dll PATH  the plug-in DLL to load; by default " +
         defaults +
         "\n"
         "  --help      this text\n"
         "exit status: 0 played, 1 a library would not load, 2 bad usage or scenario,\n"
         "  " +
         std::to_string(kCrashStatus) + " the plug-in crashed, " + std::to_string(kOutputStatus) +
         " standard output could not be written\n";
}
