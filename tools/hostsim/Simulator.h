#pragma once
// The stand-in host at work: a FakeHost reached through the host library, an
// array of its own, and the plug-in DLL's two exports. Plays scenario steps one
// after another on the calling thread and prints a line for each.
#include <ostream>
#include <string>
#include <vector>

#include "PluginDll.h"
#include "Scenario.h"
#include "support/FakeHost.h"

class Simulator {
public:
  // plugin is the loaded DLL and must outlive the simulator; the host library
  // must already route its entry to FakeHost::Entry.
  explicit Simulator(PluginDll& plugin);

  // Plays the steps, printing to out: the command, and for init, check, addref
  // and release what came back. False, with error naming the line, when a step
  // cannot be played (addref or release before the registry holds an object).
  // Each step runs guarded: a crash in the plug-in ends the process with a
  // report naming the step (see CrashGuard.h).
  bool Play(const std::vector<Step>& steps, std::ostream& out, std::string& error);

private:
  std::string Run(const Step& step, std::string& error);
  std::string Report(const Step& step);
  std::string ArrayText() const;

  PluginDll& plugin_;
  FakeHost host_;
  FakeIntArray array_;
};
