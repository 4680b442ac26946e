#pragma once
// A scenario: a host session written as plain lines, each parsed into a step
// that the simulator plays. The language is described in Scenario.cpp.
#include <string>
#include <string_view>
#include <vector>

#include "SimHost.h"

struct Step {
  enum class Op { None, Channels, Init, Level, Mute, SubMute, Check, AddRef, Release };
  Op op = Op::None;                  // None: a blank or comment-only line
  int line = 0;                      // in the scenario file, from 1
  std::string text;                  // the command as written, spaces collapsed
  int index = 0;                     // Level, Mute, SubMute: the channel
  int value = 0;                     // Level: the new level; Mute, SubMute: 1 on, 0 off
  std::vector<SimChannel> channels;  // Channels: the host's new channels
};

// Parses one line's command, its comment and line end taken off, into step
// (op None for a line of blanks). Returns "" or what is wrong with it, such as
// "level needs a channel and a level: level I V".
std::string ParseCommand(std::string_view command, Step& step);
