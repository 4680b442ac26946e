#pragma once
// What the host does from inside its own calls: actions that wait for one
// call of the host's, each run once inside that call, before it answers (and
// after the host has taken the table, for the two calls that hand it over);
// and a watcher told of every call first, before any action. The host's
// parts hold a pointer to one of these and tell it of every call they take.
// An Init or Check that the host makes from inside one of its calls is
// nested: its calls run the actions added while it is under way, never those
// of the Init it interrupts, which resume once it returns. [init-thread]
#include <functional>
#include <vector>

#include "HostScript.h"

class HostHooks {
public:
  // at: as Seen has it. For the innermost Init or Check under way.
  void Add(HostCall call, long at, std::function<void()> action);
  // Tells the watcher, then runs, in the order added, the actions of the
  // innermost Init or Check waiting for this call, and drops them.
  void Run(HostCall call, long at);
  // Around an Init or Check: calls from now on are that call's.
  void Nest() { ++depth_; }
  // Drops the actions of the call that returned, whose host call never came.
  void Unnest();
  // Sets the watcher (empty for none).
  void Watch(std::function<void(HostCall, long)> watcher) { watcher_ = std::move(watcher); }
  // Drops every action and the watcher.
  void Clear() {
    waiting_.clear();
    watcher_ = nullptr;
    depth_ = 0;
  }

private:
  struct Waiting {
    HostCall call;
    long at;
    int depth;
    std::function<void()> action;
  };
  std::vector<Waiting> waiting_;
  std::function<void(HostCall, long)> watcher_;
  int depth_ = 0;
};
