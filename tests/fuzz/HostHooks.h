#pragma once
// What the host does from inside its own calls: actions that wait for one
// call of the host's, each run once inside that call, before it answers (and
// after the host has taken the table, for the two calls that hand it over);
// and a watcher told of every call first, before any action. The host's
// parts hold a pointer to one of these and tell it of every call they take.
// [fuzzing thread]
#include <functional>
#include <vector>

#include "HostScript.h"

class HostHooks {
public:
  // at: as Seen has it.
  void Add(HostCall call, long at, std::function<void()> action);
  // Tells the watcher, then runs, in the order added, the actions waiting
  // for this call, and drops them.
  void Run(HostCall call, long at);
  // Sets the watcher (empty for none).
  void Watch(std::function<void(HostCall, long)> watcher) { watcher_ = std::move(watcher); }
  // Drops the actions whose call never came, and the watcher.
  void Clear() {
    waiting_.clear();
    watcher_ = nullptr;
  }

private:
  struct Waiting {
    HostCall call;
    long at;
    std::function<void()> action;
  };
  std::vector<Waiting> waiting_;
  std::function<void(HostCall, long)> watcher_;
};
