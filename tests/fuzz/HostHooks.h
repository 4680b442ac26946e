#pragma once
// What the host does from inside its own calls: actions that wait for one
// call of the host's, each run once inside that call, before it answers (and
// after the host has taken the table, for the two calls that hand it over).
// The host's parts hold a pointer to one of these and tell it of every such
// call they take. [fuzzing thread]
#include <functional>
#include <vector>

// The host's calls from inside which it may call back into the plug-in.
enum class HostCall { AddInterface, SetChangeVolumeCallback, GetPtr, GetVolume, IsMute, IsSubMute, GetSize };

class HostHooks {
public:
  // at: the channel or element the call is about, for GetSize the how-manyth
  // call of the array's life (from 0); 0 for the two handovers.
  void Add(HostCall call, long at, std::function<void()> action);
  // Runs, in the order added, the actions waiting for this call, and drops them.
  void Run(HostCall call, long at);
  // Drops the actions whose call never came.
  void Clear() { waiting_.clear(); }

private:
  struct Waiting {
    HostCall call;
    long at;
    std::function<void()> action;
  };
  std::vector<Waiting> waiting_;
};
