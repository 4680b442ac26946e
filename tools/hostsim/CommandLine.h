#pragma once
// hostsim's command line, as the system hands it over in wide characters:
//   hostsim [--dll PATH] [--timeout SECONDS] SCENARIO
//   hostsim --help
#include <string>

struct CommandLine {
  bool help = false;      // --help or -h anywhere before "--": print the usage and stop
  std::wstring dll;       // --dll PATH or --dll=PATH; empty when not given
  unsigned timeout = 10;  // --timeout SECONDS: how long a call into the plug-in may take; 0 for no limit
  std::wstring scenario;  // the one scenario file; "-" for standard input
  std::string error;      // what is wrong with the command line, or ""
};

CommandLine ParseCommandLine(int argc, const wchar_t* const* argv);

// The usage text, ending in a line feed.
std::string UsageText();

// An argument as it shows in messages: UTF-8, with bytes that are not
// printable ASCII as \xNN.
std::string Shown(const std::wstring& arg);
