#pragma once
// One input's run: the plug-in's real code and the reference model side by
// side, driven by operations decoded from the input bytes; every answer,
// array, table, debug message and call on the host (with what the host sees
// at it) is compared with the model, and any difference ends the run.
// One thread only: the fuzzer's.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <optional>
#include <set>
#include <vector>

#include "FuzzHost.h"
#include "HostHooks.h"
#include "LevelModel.h"
#include "Reentry.h"
#include "level/VolChange.h"

// How Init's host misbehaves, if at all.
enum class Fault {
  None,
  NoLibrary,
  NoEntry,
  EntryAnswersNull,
  NoVolumeControl,
  NoRegistry,
  NoInterfaces,
  OutOfMemory
};

// One Init as the input has it: its host, its array and what the host does
// from inside its calls.
struct InitPlan {
  Fault fault = Fault::None;
  int count = 0;  // what GetVolumeCount answers
  std::vector<HostChannel> channels;
  std::optional<int> allowance;  // as InitHost has it
  std::size_t array = 0;         // the session's array, or none past the last
  std::optional<int> scribble;   // written through Alloc's dims
  std::vector<Reentry> reentries;
};

class Session {
public:
  explicit Session(FuzzedDataProvider& input);
  // Releases and frees the tables the run made, which the plug-in never does.
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Operations until the input runs out, kMaxOperations at most.
  void Run();

private:
  static constexpr int kMaxOperations = 1000;
  static constexpr std::size_t kArrays = 3;

  // A table as the host holds it: through the two parts Init handed over.
  struct Table {
    VolChange* object;
    IInterface* asInterface;
    IChangeVolumeCallback* asCallback;
  };
  // A host array and what it should be.
  struct Array {
    FuzzArray real;
    ModelArray model;
  };
  // An Init (with its host) or a Check (without) under way on the real
  // plug-in, the innermost last.
  struct Frame {
    const FuzzArray* array;
    FuzzHost* host;
    std::optional<std::size_t> table;  // an Init's, once handed over
  };

  void Start();                // Init, against a host made for the call
  void Report();               // a change report on any table made so far
  void AddRef();               // on any table
  void Release();              // on any table
  void Poll(bool reentering);  // Check, with an array that may call back into the plug-in
  void Reshape();              // gives an array another size and other holes

  // The plan's Init on the real plug-in, and then on the model; each does
  // what the plan's host does from inside its calls, nested.
  void RealInit(const InitPlan& plan);
  void ModelInit(const InitPlan& plan);
  // The real plug-in's Check, as the host calls it from inside its calls.
  bool RealCheck(std::size_t array);
  // Arms the hooks with reentries for the Init or Check under way, or does
  // on the model those made from inside this call.
  void Arm(const std::vector<Reentry>& reentries);
  void Act(const Reentry& r);
  void Replay(const std::vector<Reentry>& reentries, HostCall call, long at);
  // The table a report or Release goes to.
  std::size_t RealTarget(const Reentry& r);
  std::size_t ModelTarget(const Reentry& r) const;

  // What the host sees as each call reaches it.
  Seen Look(HostCall call, long at) const;
  // Has the hooks note down every call on the host, as the host sees it, and
  // the table each Init hands over.
  void WatchCalls(std::vector<Seen>& calls);
  void NoteHandover();
  // Ends the run unless the calls on the host are those of the model's.
  void ExpectCalls(const char* during, const std::vector<Seen>& calls) const;
  // Ends the run unless the nested Checks and Inits came out as the model's.
  void ExpectNested() const;

  Array* ArrayAt(std::size_t k) { return k < kArrays ? &arrays_[k] : nullptr; }
  std::optional<std::size_t> Find(const VolChange* object) const;

  InitPlan PickInit(bool nested);
  std::size_t PickArray();  // an array, or none past the last
  std::size_t PickTable();
  int PickIndex(int count);
  int PickLevel();
  std::vector<HostChannel> PickChannels(int count);
  std::vector<Reentry> PickInitReentries(int n, int count);
  std::vector<Reentry> PickReentriesAnywhere(int count, std::size_t array, bool nested);
  std::vector<Reentry> PickCheckReentries(long sizesBefore);
  Reentry PickReentry(HostCall during, long at, std::optional<std::size_t> t, int count);
  ChangeReport PickReport(int count);

  void ExpectTable(std::size_t t) const;
  void ExpectTouched();
  void ExpectArraysAndLatest() const;

  FuzzedDataProvider& input_;
  HostHooks hooks_;  // what the host does from inside its calls; armed only during Init and Check
  LevelModel model_;
  std::vector<Table> tables_;  // in the order Init handed them over, as in the model
  Array arrays_[kArrays];
  std::vector<Frame> frames_;
  std::set<std::size_t> touched_;  // tables an operation made or called back into
  // Of the operation under way: each nested Check's answer, each Init's table.
  std::vector<bool> realAnswers_, modelAnswers_;
  std::vector<std::optional<std::size_t>> realMade_, modelMade_;
};
