#pragma once
// hostsim's command line:
//   hostsim [--dll PATH] SCENARIO
//   hostsim --help
#include <string>

struct CommandLine {
  bool help = false;     // --help or -h: print the usage and stop
  std::string dll;       // --dll PATH or --dll=PATH; empty when not given
  std::string scenario;  // the one scenario file
  std::string error;     // what is wrong with the command line, or ""
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// The usage text, ending in a line feed.
std::string UsageText();
