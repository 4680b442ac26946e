#pragma once
// What the plug-in should do, worked out from the host's side and apart from
// the plug-in's own code: the calls Init and Check make on the host, in
// order, with what the host sees at each; every table handed over so far
// with its signed levels, its change flag and whether it was released; what
// Check reads (the latest table, or a fill under way); and what the host's
// arrays hold. An Init or Check the host makes from inside its calls during
// Init is walked there, nested, its calls among the outer one's.
// One thread only: the fuzzer's.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "HostScript.h"

enum class Change { Volume, Mute, SubMute };
// How many kinds of report there are: the input picks one of these.
inline constexpr int kChangeKinds = 3;
static_assert(static_cast<int>(Change::SubMute) + 1 == kChangeKinds, "the last kind ends the count");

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
  // How many more allocations succeed from the call on (negative: all); none
  // leaves the count as the Init under way left it.
  std::optional<int> allowance;
};

// What the host does from inside one of its calls, done on the model: given
// the call and what it is about (as in Seen).
using HostTurn = std::function<void(HostCall call, long at)>;

class LevelModel {
public:
  // Init given array (null for none) by a host answering as told, which
  // takes its turn inside each call: the table it handed over, if any.
  std::optional<std::size_t> Init(const InitHost& host, ModelArray* array, const HostTurn& turn);
  // Check given array (null for none): its answer.
  bool Check(ModelArray* array, const HostTurn& turn);

  // The change operations and Release, called by the host on table t.
  void Report(std::size_t t, const ChangeReport& report);
  void Release(std::size_t t);

  // The calls on the host of the latest Init or Check, and of those nested
  // in it, in order; likewise its debug output.
  const std::vector<Seen>& calls() const { return calls_; }
  const std::string& output() const { return output_; }
  const std::vector<ModelTable>& tables() const { return tables_; }
  // The latest table, when Check reads one (none before the first Init, and
  // during a fill).
  std::optional<std::size_t> latest() const;
  // The table the innermost Init under way handed over, if it has yet.
  std::optional<std::size_t> filling() const;

private:
  // What Check reads: nothing before the first Init; the latest table; or,
  // from the start of a fill to its end, a stand-in, either not yet seen by
  // a Check or noted by one.
  enum class Reads { Nothing, Table, Fill, NotedFill };

  // The Init or Check under way, put aside while one nested in it runs.
  struct Under {
    ModelArray* array;
    const HostTurn* turn;
  };
  Under Enter(ModelArray* array, const HostTurn& turn);
  void Leave(const Under& outer);

  // Init's steps.
  bool LookUpHost(const InitHost& host);
  bool FindInterfaces(const InitHost& host);
  int AskChannelCount(const InitHost& host);
  bool AllocateTable();
  void SizeArray(int count);
  void BeginFill();
  std::size_t HandOverInterface(int count);
  void HandOverCallback();
  void FillChannel(std::size_t t, int i, const HostChannel& channel);
  void EndFill();

  // Check's steps, once under way.
  bool CheckSteps();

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
  Reads reads_ = Reads::Nothing;
  std::size_t readsTable_ = 0;  // while reads_ is Table
  std::vector<Seen> calls_;
  std::string output_;
  int depth_ = 0;      // Init and Check calls under way, nested
  int fillsOpen_ = 0;  // fills begun and not yet ended, nested
  std::vector<std::optional<std::size_t>>
      filling_;                     // the Inits under way, outermost first: the table each handed over
  int allowance_ = -1;              // allocations that will still succeed; negative: all
  ModelArray* array_ = nullptr;     // the array of the innermost Init or Check under way
  const HostTurn* turn_ = nullptr;  // likewise, the host's turns
};
