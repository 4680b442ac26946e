#include "Simulator.h"

#include <cstdio>

#include "CrashGuard.h"

namespace {

// Results start in this column, so that a transcript reads as a table.
constexpr std::size_t kResultColumn = 18;

std::string Pad(std::string text) {
  if (text.size() < kResultColumn) text.resize(kResultColumn, ' ');
  return text + ' ';
}

// Check's one-byte answer: 1 or 0, anything else shown as the byte it is.
std::string AnswerText(std::uint8_t answer) {
  if (answer == 1) return "true ";
  if (answer == 0) return "false";
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X?", answer);
  return text;
}

}  // namespace

Simulator::Simulator(PluginDll& plugin) : plugin_(plugin), array_(nullptr) { host_.Install(); }

bool Simulator::Play(const std::vector<Step>& steps, std::ostream& out, std::string& error) {
  for (const Step& step : steps) {
    std::string line;
    const std::string command = step.text.substr(0, step.text.find(' '));
    RunGuarded("line " + std::to_string(step.line) + ": " + command, [&] { line = Run(step, error); });
    if (!error.empty()) {
      error = "line " + std::to_string(step.line) + ": " + error;
      return false;
    }
    out << line << '\n';
  }
  out.flush();
  return true;
}

std::string Simulator::Run(const Step& step, std::string& error) {
  switch (step.op) {
    case Step::Op::Channels: host_.volume.SetChannels(step.channels); return step.text;
    case Step::Op::Init: plugin_.Init(&array_); return Pad(step.text) + "-> " + ArrayText();
    case Step::Op::Check: {
      const std::uint8_t answer = plugin_.Check(&array_);
      return Pad(step.text) + "-> " + AnswerText(answer) + " " + ArrayText();
    }
    case Step::Op::AddRef:
    case Step::Op::Release: {
      if (host_.registry.added.empty()) {
        error = step.text + ": the registry holds no plug-in object yet (init first)";
        return "";
      }
      IInterface* object = host_.registry.added.back();
      const int result = step.op == Step::Op::AddRef ? object->AddRef() : object->Release();
      return Pad(step.text) + "-> " + std::to_string(result);
    }
    case Step::Op::Level:
    case Step::Op::Mute:
    case Step::Op::SubMute: return Report(step);
  }
  return step.text;
}

// The host changes its own state first, as a real one would, then reports the
// change on the callback it was given last.
std::string Simulator::Report(const Step& step) {
  std::vector<FakeChannel>& channels = host_.volume.channels;
  if (step.index >= 0 && static_cast<std::size_t>(step.index) < channels.size()) {
    FakeChannel& channel = channels[static_cast<std::size_t>(step.index)];
    if (step.op == Step::Op::Level) channel.level = step.value;
    if (step.op == Step::Op::Mute) channel.mute = static_cast<ByteBool>(step.value);
    if (step.op == Step::Op::SubMute) channel.subMute = static_cast<ByteBool>(step.value);
  }
  IChangeVolumeCallback* callback = host_.volume.callback;
  if (callback == nullptr) return Pad(step.text) + "(not reported: no callback yet)";
  const auto flag = static_cast<ByteBool>(step.value);
  if (step.op == Step::Op::Level) callback->ChangeVolume(step.index, step.value);
  if (step.op == Step::Op::Mute) callback->ChangeMute(step.index, flag);
  if (step.op == Step::Op::SubMute) callback->ChangeSubMute(step.index, flag);
  return step.text;
}

std::string Simulator::ArrayText() const {
  std::string text = "[";
  for (std::size_t i = 0; i < array_.values.size(); ++i) {
    if (i > 0) text += ' ';
    text += std::to_string(array_.values[i]);
  }
  return text + "]";
}
