#include "Simulator.h"

#include <charconv>
#include <cstdio>

#include "CrashGuard.h"

namespace {

// Results start in this column, so that a transcript reads as a table.
constexpr std::size_t kResultColumn = 18;

void WriteResult(Output& out, const std::string& command) {
  out.Write(command);
  if (command.size() < kResultColumn) out.Write(std::string(kResultColumn - command.size(), ' '));
  out.Write(" -> ");
}

// Check's one-byte answer: 1 or 0, anything else shown as the byte it is.
std::string AnswerText(std::uint8_t answer) {
  if (answer == 1) return "true ";
  if (answer == 0) return "false";
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X?", answer);
  return text;
}

// An export that took its own argument off the stack: the host would go on
// with its stack pointer off by that much.
[[noreturn]] void CallingConventionFault(const char* name, int popped) {
  EndRun(kCrashStatus, std::string("the plug-in's ") + name + " broke the calling convention: it took " +
                           std::to_string(popped) +
                           " bytes of its argument off the stack itself (a __stdcall " +
                           "export?); the host calls Init and Check as plain cdecl functions");
}

}  // namespace

Simulator::Simulator(PluginDll& plugin) : plugin_(plugin) { host_.Install(); }

bool Simulator::Play(Step& step, Output& out, std::string& error) {
  const std::string line = "line " + std::to_string(step.line) + ": ";
  // "line 3: check", for a crash report; kept from step to step.
  where_ = line;
  where_.append(step.text, 0, step.text.find(' '));
  const std::string& where = where_;
  switch (step.op) {
    case Step::Op::None: return true;
    case Step::Op::Channels:
      host_.volume.channels = std::move(step.channels);
      out.Write(step.text);
      break;
    case Step::Op::Init:
      RunGuarded(where, [&] {
        int popped = 0;
        plugin_.CallInit(&array_, popped);
        if (popped != 0) CallingConventionFault("Init", popped);
      });
      if (array_.outOfMemory) {
        error = line + "out of memory";
        return false;
      }
      WriteResult(out, step.text);
      WriteArray(out);
      break;
    case Step::Op::Check: {
      std::uint8_t answer = 0;
      RunGuarded(where, [&] {
        int popped = 0;
        answer = plugin_.CallCheck(&array_, popped);
        if (popped != 0) CallingConventionFault("Check", popped);
      });
      WriteResult(out, step.text);
      out.Write(AnswerText(answer) + " ");
      WriteArray(out);
      break;
    }
    case Step::Op::AddRef:
    case Step::Op::Release: {
      IInterface* object = host_.registry.last;
      if (object == nullptr) {
        error = line + step.text + ": the registry holds no plug-in object yet (init first)";
        return false;
      }
      int result = 0;
      RunGuarded(where, [&] { result = step.op == Step::Op::AddRef ? object->AddRef() : object->Release(); });
      WriteResult(out, step.text);
      out.Write(std::to_string(result));
      break;
    }
    case Step::Op::Level:
    case Step::Op::Mute:
    case Step::Op::SubMute:
      Change(step);
      // The line after the report, so that nothing the plug-in says while it
      // takes it lands in the middle of the line.
      if (host_.volume.callback != nullptr) RunGuarded(where, [&] { Report(step); });
      out.Write(step.text);
      if (host_.volume.callback == nullptr) {
        out.Write(std::string(step.text.size() < kResultColumn ? kResultColumn - step.text.size() : 0, ' '));
        out.Write(" (not reported: no callback yet)");
      }
      break;
  }
  out.Write("\n");
  return true;
}

// The host changes its own state first, as a real one would, then reports the
// change on the callback it was given last.
void Simulator::Change(const Step& step) {
  if (SimChannel* channel = host_.volume.Find(step.index)) {
    if (step.op == Step::Op::Level) channel->level = step.value;
    if (step.op == Step::Op::Mute) channel->mute = static_cast<ByteBool>(step.value);
    if (step.op == Step::Op::SubMute) channel->subMute = static_cast<ByteBool>(step.value);
  }
}

void Simulator::Report(const Step& step) {
  IChangeVolumeCallback* callback = host_.volume.callback;
  const auto flag = static_cast<ByteBool>(step.value);
  if (step.op == Step::Op::Level) callback->ChangeVolume(step.index, step.value);
  if (step.op == Step::Op::Mute) callback->ChangeMute(step.index, flag);
  if (step.op == Step::Op::SubMute) callback->ChangeSubMute(step.index, flag);
}

// "[5 -20 0]", written a number at a time: an array of millions of channels
// is never held as text.
void Simulator::WriteArray(Output& out) const {
  out.Write("[");
  char number[16];
  for (std::size_t i = 0; i < array_.values.size(); ++i) {
    char* at = number;
    if (i > 0) *at++ = ' ';
    at = std::to_chars(at, number + sizeof number, array_.values[i]).ptr;
    out.Write(std::string_view(number, static_cast<std::size_t>(at - number)));
  }
  out.Write("]");
}
