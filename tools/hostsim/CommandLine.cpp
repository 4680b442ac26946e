/*
 * Turns the wide-character arguments into a CommandLine and builds the usage text. Parsing walks
 * the arguments twice: the first pass only looks for a help request, the second fills in the
 * options and the scenario and stops at the first mistake. Mistakes come back in the error field
 * and nothing is printed here, so a caller has to look at help, then error, before it uses the
 * other fields.
 */
#include "CommandLine.h"

#include "CrashGuard.h"
#include "DefaultDll.h"
#include "Paths.h"
#include "Printable.h"
#include "Text.h"

std::string Shown(const std::wstring& arg) { return Printable(Utf8(arg)); }

namespace {

constexpr unsigned kLongestTimeout = 86400;  // a day

// A --timeout value: a whole number of seconds, 0 to a day.
bool ParseTimeout(const std::wstring& text, unsigned& seconds) {
  // Five digits are enough for 86400 and cannot overflow unsigned, so the range check can wait
  // until after the loop: 90000 is read in full and then refused. Leading zeros count towards the
  // five.
  if (text.empty() || text.size() > 5) return false;
  seconds = 0;
  for (const wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
    seconds = seconds * 10 + static_cast<unsigned>(c - L'0');
  }
  return seconds <= kLongestTimeout;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const wchar_t* const* argv) {
  CommandLine line;
  // A pass of its own, so that help wins even over an earlier mistake, as in --bogus --help.
  for (int i = 1; i < argc && std::wstring_view(argv[i]) != L"--"; ++i) {
    const std::wstring_view arg = argv[i];
    if (arg == L"--help" || arg == L"-h") line.help = true;
  }
  if (line.help) return line;
  bool options = true;  // until "--"
  for (int i = 1; i < argc && line.error.empty(); ++i) {
    const std::wstring arg = argv[i];
    if (options && (arg == L"--dll" || arg.rfind(L"--dll=", 0) == 0)) {
      // In the two-word form ++i consumes the next argument whatever it looks like. A missing one
      // becomes an empty path and gets the same error as --dll= with nothing after it.
      const std::wstring path = arg == L"--dll" ? (i + 1 < argc ? argv[++i] : L"") : arg.substr(6);
      if (path.empty()) {
        line.error = "--dll needs a path: --dll PATH";
      } else if (!line.dll.empty()) {
        line.error = "one --dll at a time, not '" + Shown(line.dll) + "' and '" + Shown(path) + "'";
      } else {
        line.dll = path;
      }
    } else if (options && (arg == L"--timeout" || arg.rfind(L"--timeout=", 0) == 0)) {
      const std::wstring value = arg == L"--timeout" ? (i + 1 < argc ? argv[++i] : L"") : arg.substr(10);
      // A repeated --timeout replaces the earlier value, where a second --dll is an error.
      if (!ParseTimeout(value, line.timeout)) {
        line.error = "--timeout needs a whole number of seconds, 0 (no limit) to " +
                     std::to_string(kLongestTimeout) + ": --timeout SECONDS";
      }
    } else if (options && arg == L"--") {
      options = false;
    } else if (options && arg.size() > 1 && arg[0] == L'-') {
      // A lone - is one character long, so it passes this test by and becomes the scenario.
      line.error = "unknown option '" + Shown(arg) + "'";
    } else if (arg.empty()) {
      // An empty scenario field means none was given, so an empty argument could not be told from
      // a missing one later.
      line.error = "an empty argument names no scenario file";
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
    // Shown resolved: "Z:\work\dist\Fadewatch.dll", not "...\bin\..\..\..\dist\...".
    const UserPath resolved = ResolvePath(Wide(path), false);
    const std::string shown = resolved.fault.empty() ? Utf8(PlainPath(resolved.windows)) : path;
    // The right side is built before the append, so defaults is still empty for the first
    // candidate and only later ones get "else".
    defaults += "\n                    " + std::string(defaults.empty() ? "" : "else ") + Printable(shown);
  }
  return "usage: hostsim [--dll PATH] [--timeout SECONDS] [--] SCENARIO\n"
         "       hostsim --help (or -h)\n"
         "  SCENARIO          a file of commands, one a line (see tools/hostsim/README.md);\n"
         "                    - reads them from standard input\n"
         "  --dll PATH        (or --dll=PATH) the plug-in DLL to load; by default" +
         defaults +
         "\n"
         "  --timeout SECONDS (or --timeout=SECONDS) how long one call into the plug-in\n"
         "                    may take: default 10, 0 for no limit\n"
         "  --                ends the options, for a scenario whose name starts with -\n"
         "  --help, -h        this text\n"
         "exit status: 0 played, 1 a library would not load, 2 bad usage or scenario,\n"
         "  " +
         std::to_string(kCrashStatus) + " the plug-in crashed, " + std::to_string(kOutputStatus) +
         " standard output could not be written, " + std::to_string(kEndedStatus) +
         " the plug-in ended the process,\n  " + std::to_string(kTimeoutStatus) +
         " a call into the plug-in did not return in time, " + std::to_string(kInterruptedStatus) +
         " interrupted\n";
}
