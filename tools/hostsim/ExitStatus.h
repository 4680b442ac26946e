#pragma once
// hostsim's exit statuses, as README.md lists them.
constexpr int kPlayed = 0;               // the scenario was played (also --help)
constexpr int kNotLoaded = 1;            // the host library or the plug-in DLL would not load
constexpr int kBadInput = 2;             // bad usage, a scenario that cannot be read or played, out of memory
constexpr int kCrashStatus = 3;          // the plug-in crashed
constexpr int kOutputStatus = 4;         // standard output could not be written
constexpr int kEndedStatus = 5;          // the plug-in ended the process itself
constexpr int kTimeoutStatus = 6;        // a call into the plug-in did not return in time
constexpr int kInterruptedStatus = 130;  // Ctrl-C or an interrupt (128 + SIGINT's number)
