// The scenario language: one command a line, words separated by spaces or tabs.
//
//   channels L...     the host's channels from now on, with their levels (zero
//                     or more channels). A level may carry markers: m sets the
//                     channel's first mute flag, s its second, ms both:
//                     "channels 40 20m 0s 30ms". Read by the next init.
//   init              Init with the host's array.
//   level I V         the host sets channel I to level V and reports
//                     ChangeVolume(I, V).
//   mute I on|off     the host sets channel I's first mute flag and reports
//                     ChangeMute(I, on).
//   submute I on|off  likewise the second flag, reported with ChangeSubMute.
//   check             Check with the host's array: the answer and what the
//                     array holds.
//   addref            the host calls AddRef on the plug-in object its registry
//                     was given last.
//   release           likewise Release.
//   # ...             a comment, to the end of the line; blank lines are skipped.
//
// Numbers are decimal 32-bit integers. An index outside the host's channels is
// still reported, as a misbehaving host would.
#include "Scenario.h"

#include <charconv>
#include <istream>
#include <sstream>

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line.substr(0, line.find('#')));
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

bool ParseInt(const std::string& word, int& value) {
  const char* end = word.data() + word.size();
  auto [at, fault] = std::from_chars(word.data(), end, value);
  return fault == std::errc() && at == end;
}

// "40", "40m", "40s", "40ms": a level of zero or more and its mute flags.
bool ParseChannel(const std::string& word, FakeChannel& channel) {
  const std::size_t digits = word.find_first_not_of("0123456789");
  if (digits == 0 || !ParseInt(word.substr(0, digits), channel.level)) return false;
  const std::string markers = digits == std::string::npos ? "" : word.substr(digits);
  if (markers != "" && markers != "m" && markers != "s" && markers != "ms") return false;
  channel.mute = markers.find('m') != std::string::npos;
  channel.subMute = markers.find('s') != std::string::npos;
  return true;
}

// Fills step from the command's words; the reason it cannot, or "".
std::string ParseWords(const std::vector<std::string>& words, Step& step) {
  const std::string& command = words[0];
  const std::size_t arguments = words.size() - 1;
  if (command == "channels") {
    step.op = Step::Op::Channels;
    for (std::size_t i = 1; i < words.size(); ++i) {
      FakeChannel channel;
      if (!ParseChannel(words[i], channel)) {
        return "channels: '" + words[i] + "' is not a level of zero or more with optional markers m, s";
      }
      step.channels.push_back(channel);
    }
    return "";
  }
  const struct {
    const char* name;
    Step::Op op;
  } plain[] = {{"init", Step::Op::Init},
               {"check", Step::Op::Check},
               {"addref", Step::Op::AddRef},
               {"release", Step::Op::Release}};
  for (const auto& entry : plain) {
    if (command != entry.name) continue;
    step.op = entry.op;
    return arguments == 0 ? "" : command + " takes no arguments";
  }
  if (command == "level") {
    step.op = Step::Op::Level;
    if (arguments != 2) return "level needs a channel and a level: level I V";
    if (!ParseInt(words[1], step.index)) return "level: channel '" + words[1] + "' is not a number";
    if (!ParseInt(words[2], step.value)) return "level: level '" + words[2] + "' is not a number";
    return "";
  }
  if (command == "mute" || command == "submute") {
    step.op = command == "mute" ? Step::Op::Mute : Step::Op::SubMute;
    if (arguments != 2) return command + " needs a channel and on or off: " + command + " I on|off";
    if (!ParseInt(words[1], step.index)) return command + ": channel '" + words[1] + "' is not a number";
    if (words[2] != "on" && words[2] != "off") return command + ": '" + words[2] + "' is neither on nor off";
    step.value = words[2] == "on";
    return "";
  }
  return "unknown command '" + command + "'";
}

}  // namespace

Scenario ParseScenario(std::istream& input) {
  Scenario scenario;
  int number = 0;
  for (std::string line; std::getline(input, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> words = Words(line);
    if (words.empty()) continue;
    Step step{Step::Op::Init, number, "", 0, 0, {}};
    for (const std::string& word : words) {
      if (!step.text.empty()) step.text += ' ';
      step.text += word;
    }
    const std::string fault = ParseWords(words, step);
    if (!fault.empty()) {
      scenario.steps.clear();
      scenario.error = "line " + std::to_string(number) + ": " + fault;
      return scenario;
    }
    scenario.steps.push_back(std::move(step));
  }
  return scenario;
}
