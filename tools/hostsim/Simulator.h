#pragma once
// The stand-in host at work: a SimHost reached through the host library, an
// array of its own, and the plug-in DLL's two exports. Plays scenario steps one
// after another on the calling thread and prints a line for each.
#include <string>

#include "Output.h"
#include "PluginDll.h"
#include "Scenario.h"
#include "SimHost.h"

class Simulator {
public:
  // plugin is the loaded DLL and must outlive the simulator; the host library
  // must already route its entry to SimHost::Entry.
  explicit Simulator(PluginDll& plugin);

  // Plays one step, printing to out: the command, and for init, check, addref
  // and release what came back. A channels step hands its channels over to
  // the host. False, with error naming the line, when the step cannot be
  // played (addref or release before the registry holds an object) or the
  // host had no memory for its array. The plug-in's calls run guarded: a
  // crash in the plug-in ends the process with a report naming the step (see
  // CrashGuard.h).
  bool Play(Step& step, Output& out, std::string& error);

private:
  void Change(const Step& step);
  void Report(const Step& step);
  void WriteArray(Output& out) const;

  PluginDll& plugin_;
  SimHost host_;
  SimArray array_;
  std::string where_;
};
