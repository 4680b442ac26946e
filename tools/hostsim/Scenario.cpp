// The scenario language: one command a line, words separated by spaces or tabs.
//
//   channels L...     the host's channels from now on, with their levels (zero
//                     or more channels, each 0 to 2147483647). A level may
//                     carry markers: m sets the channel's first mute flag, s
//                     its second, ms or sm both: "channels 40 20m 0s 30ms".
//                     Read by the next init.
//   init              Init with the host's array.
//   level I V         the host sets channel I to level V and reports
//                     ChangeVolume(I, V); both any 32-bit integer.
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
// Numbers are decimal. An index outside the host's channels is still reported,
// as a misbehaving host would.
#include "Scenario.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <string_view>

#include "Printable.h"

namespace {

// Words longer than this are cut in messages.
constexpr std::size_t kShownWord = 40;

std::string Quoted(std::string_view word) {
  std::string quoted(1, '\'');
  quoted += Printable(word, kShownWord);
  quoted += '\'';
  return quoted;
}

bool IsControl(unsigned char byte) { return (byte < 0x20 && byte != '\t') || byte == 0x7F; }

// "0x1A (Ctrl-Z)": a control byte as a user would name it.
std::string ControlName(unsigned char byte) {
  char text[24];
  if (byte == 0) {
    std::snprintf(text, sizeof text, "0x00 (NUL)");
  } else if (byte <= 26) {
    std::snprintf(text, sizeof text, "0x%02X (Ctrl-%c)", byte, 'A' + byte - 1);
  } else {
    std::snprintf(text, sizeof text, "0x%02X", byte);
  }
  return text;
}

// Into words, which keeps its memory from line to line.
void Words(std::string_view command, std::vector<std::string_view>& words) {
  words.clear();
  std::size_t at = 0;
  while ((at = command.find_first_not_of(" \t", at)) != std::string_view::npos) {
    const std::size_t end = std::min(command.find_first_of(" \t", at), command.size());
    words.push_back(command.substr(at, end - at));
    at = end;
  }
}

// A decimal 32-bit integer; the reason it is not, or "". low is the least
// value the caller takes, for the message.
std::string ParseInt(std::string_view word, int& value, const std::string& what, int low) {
  const char* end = word.data() + word.size();
  auto [at, fault] = std::from_chars(word.data(), end, value);
  if (fault == std::errc::result_out_of_range && at == end) {
    return what + " " + Quoted(word) + " is out of the 32-bit range (" + std::to_string(low) + " to " +
           std::to_string(std::numeric_limits<int>::max()) + ")";
  }
  if (fault != std::errc() || at != end) return what + " " + Quoted(word) + " is not a number";
  return "";
}

// "40", "40m", "40s", "40ms", "40sm": a level of zero or more and its mute
// flags. The reason it is not one, or "".
std::string ParseChannel(std::string_view word, SimChannel& channel) {
  const std::size_t digits = std::min(word.find_first_not_of("0123456789"), word.size());
  const std::string_view markers = word.substr(digits);
  if (digits == 0 ||
      (markers != "" && markers != "m" && markers != "s" && markers != "ms" && markers != "sm")) {
    return Quoted(word) + " is not a level of zero or more with optional markers m, s";
  }
  const std::string fault = ParseInt(word.substr(0, digits), channel.level, "level", 0);
  if (!fault.empty()) return fault;
  channel.mute = markers.find('m') != std::string_view::npos;
  channel.subMute = markers.find('s') != std::string_view::npos;
  return "";
}

// Fills step from the command's words; the reason it cannot, or "".
std::string ParseWords(const std::vector<std::string_view>& words, Step& step) {
  const std::string_view command = words[0];
  const std::size_t arguments = words.size() - 1;
  if (command == "channels") {
    step.op = Step::Op::Channels;
    for (std::size_t i = 1; i < words.size(); ++i) {
      SimChannel channel;
      const std::string fault = ParseChannel(words[i], channel);
      if (!fault.empty()) return "channels: " + fault;
      step.channels.push_back(channel);
    }
    return "";
  }
  const struct {
    std::string_view name;
    Step::Op op;
  } plain[] = {{"init", Step::Op::Init},
               {"check", Step::Op::Check},
               {"addref", Step::Op::AddRef},
               {"release", Step::Op::Release}};
  for (const auto& entry : plain) {
    if (command != entry.name) continue;
    step.op = entry.op;
    return arguments == 0 ? "" : std::string(command) + " takes no arguments";
  }
  constexpr int kAny = std::numeric_limits<int>::min();
  if (command == "level") {
    step.op = Step::Op::Level;
    if (arguments < 2) return "level needs a channel and a level: level I V";
    if (arguments > 2)
      return "level takes a channel and a level, not " + std::to_string(arguments) + " values: level I V";
    std::string fault = ParseInt(words[1], step.index, "channel", kAny);
    if (fault.empty()) fault = ParseInt(words[2], step.value, "level", kAny);
    return fault.empty() ? "" : "level: " + fault;
  }
  if (command == "mute" || command == "submute") {
    const std::string name(command);
    step.op = command == "mute" ? Step::Op::Mute : Step::Op::SubMute;
    if (arguments < 2) return name + " needs a channel and on or off: " + name + " I on|off";
    if (arguments > 2) {
      return name + " takes a channel and on or off, not " + std::to_string(arguments) + " values: " + name +
             " I on|off";
    }
    const std::string fault = ParseInt(words[1], step.index, "channel", kAny);
    if (!fault.empty()) return name + ": " + fault;
    if (words[2] != "on" && words[2] != "off")
      return name + ": " + Quoted(words[2]) + " is neither on nor off";
    step.value = words[2] == "on";
    return "";
  }
  return "unknown command " + Quoted(command) +
         "; the commands are channels, init, level, mute, submute, check, addref and release, in lower case";
}

// The reason line cannot be a command, or "": a control byte outside its
// comment.
std::string ControlFault(std::string_view command) {
  for (std::size_t i = 0; i < command.size(); ++i) {
    const auto byte = static_cast<unsigned char>(command[i]);
    if (IsControl(byte)) return "control byte " + ControlName(byte) + " at column " + std::to_string(i + 1);
  }
  return "";
}

}  // namespace

std::string ParseCommand(std::string_view command, Step& step) {
  std::string fault = ControlFault(command);
  if (!fault.empty()) return fault;
  static std::vector<std::string_view> words;  // main thread only
  Words(command, words);
  step.op = Step::Op::None;
  step.text.clear();
  step.channels.clear();
  if (words.empty()) return "";
  for (const std::string_view word : words) {
    if (!step.text.empty()) step.text += ' ';
    step.text += word;
  }
  return ParseWords(words, step);
}
