#pragma once
// What the plug-in should do, worked out from the host's side and apart from
// the plug-in's own code: the calls Init and Check make on the host, in
// order, with what the host sees at each; every table made so far with its
// signed levels, its change flag and whether it was released; which one is
// the latest; and what the host's arrays hold. [fuzzing thread]
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "HostScript.h"

enum class Change { Volume, Mute, SubMute };

// A change report as the host sends it: arg is the level or the mute byte.
struct ChangeReport {
  Change change;
  int index;
  int arg;
};

struct ModelTable {
  std::vector<int> levels;  // signed: negative while muted and the level is above zero
  bool changed = false;
  bool released = false;
  // The channels reports, copies and the fill reach: none after the release.
  std::size_t count() const { return released ? 0 : levels.size(); }
};

// One of the host's arrays as it should be.
struct ModelArray {
  std::vector<int> values;
  int hole = 0;         // see HiddenElement
  long sizesAsked = 0;  // GetSize calls of its life so far
};

// How Init's host answers, fixed before the call.
struct InitHost {
  enum class Lookup { Found, NoLibrary, NoEntry, EntryAnswersNull };
  Lookup lookup = Lookup::Found;
  bool givesVolumeControl = true;
  bool givesRegistry = true;
  int count = 0;                      // what GetVolumeCount answers, negative too
  std::vector<HostChannel> channels;  // max(count, 0) of them
  bool roomForTable = true;           // whether the plug-in can allocate its table
};

// What the host does from inside one of its calls, done on the model: given
// the call and what it is about (as in Seen).
using HostTurn = std::function<void(HostCall call, long at)>;

class LevelModel {
public:
  struct InitOutcome {
    std::string output;               // the debug output
    std::optional<std::size_t> made;  // the new table, when Init made one
  };

  // Init given array (null for none) by a host answering as told, which
  // takes its turn inside each call.
  InitOutcome Init(const InitHost& host, ModelArray* array, const HostTurn& turn);
  // Check given array (null for none): its answer.
  bool Check(ModelArray* array, const HostTurn& turn);

  // The change operations and Release, called by the host on table t.
  void Report(std::size_t t, const ChangeReport& report);
  void Release(std::size_t t);

  // The calls on the host of the latest Init or Check, in order.
  const std::vector<Seen>& calls() const { return calls_; }
  const std::vector<ModelTable>& tables() const { return tables_; }
  std::optional<std::size_t> latest() const { return latest_; }

private:
  // Init's steps.
  bool LookUpHost(const InitHost& host, std::string& output);
  bool FindInterfaces(const InitHost& host, std::string& output);
  int AskChannelCount(const InitHost& host);
  void SizeArray(int count);
  std::size_t CreateTable(int count);
  void HandOverInterface();
  void HandOverCallback();
  void FillChannel(std::size_t t, int i, const HostChannel& channel);

  // The steps of filling one channel.
  std::optional<std::size_t> GetElement(int i);
  int ReadLevel(int i, const HostChannel& channel);
  void WriteElement(std::optional<std::size_t> element, int v);
  void StoreLevel(std::size_t t, int i, int v);
  bool AskMuted(int i, const HostChannel& channel);
  void MakeStoredMuted(std::size_t t, int i);

  // The change operations' rules.
  void ChangeVolume(ModelTable& table, std::size_t index, int volume);
  void ChangeMute(ModelTable& table, std::size_t index, bool mute);
  void ChangeSubMute(ModelTable& table, std::size_t index, bool mute);

  // Records a call on the host as the host sees it, then gives the host its turn.
  void Ask(HostCall call, long at);

  std::vector<ModelTable> tables_;
  std::optional<std::size_t> latest_;
  std::vector<Seen> calls_;
  ModelArray* array_ = nullptr;     // the array of the Init or Check under way
  const HostTurn* turn_ = nullptr;  // likewise, the host's turns
};
