#pragma once
// A scenario: a host session written as plain lines, parsed into steps that
// the simulator plays in order. The language is described in Scenario.cpp.
#include <string>
#include <vector>

#include "support/FakeHost.h"

struct Step {
  enum class Op { Channels, Init, Level, Mute, SubMute, Check, AddRef, Release };
  Op op;
  int line;                           // in the scenario file, from 1
  std::string text;                   // the command as written, spaces collapsed
  int index = 0;                      // Level, Mute, SubMute: the channel
  int value = 0;                      // Level: the new level; Mute, SubMute: 1 on, 0 off
  std::vector<FakeChannel> channels;  // Channels: the host's new channels
};

struct Scenario {
  std::vector<Step> steps;
  std::string error;  // empty when every line is valid; else names the first bad line
};

// Parses a whole scenario file's bytes; on the first invalid line it stops
// with no steps and a message such as "line 3: level needs a channel and a
// level: level I V".
Scenario ParseScenario(const std::string& bytes);
