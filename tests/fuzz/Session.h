#pragma once
// One input's run: the plug-in's real code and the reference model side by
// side, driven by operations decoded from the input bytes; every answer,
// array, table, debug message and call on the host (with what the host sees
// at it) is compared with the model, and any difference ends the run.
// [fuzzing thread]
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <vector>

#include "FuzzHost.h"
#include "HostHooks.h"
#include "LevelModel.h"
#include "Reentry.h"
#include "level/VolChange.h"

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

  void Start();                // Init, against a host made for the call
  void Report();               // a change report on any table made so far
  void AddRef();               // on any table
  void Release();              // on any table
  void Poll(bool reentering);  // Check, with an array that may call back into the plug-in
  void Reshape();              // gives an array another size and other holes

  // What the host sees as each call reaches it, the array being array (null
  // for none).
  Seen Look(HostCall call, long at, const FuzzArray* array) const;
  // Has the hooks note down every call on the host, as the host sees it.
  void WatchCalls(std::vector<Seen>& calls, const FuzzArray* array);
  // Ends the run unless the calls on the host are those of the model's.
  void ExpectCalls(const char* during, const std::vector<Seen>& calls) const;

  Array* PickArray();  // one of the arrays, or null
  std::size_t PickTable();
  int PickIndex(int count);
  int PickLevel();
  std::vector<HostChannel> PickChannels(int count);
  std::vector<Reentry> PickInitReentries(int n, int count);
  std::vector<Reentry> PickCheckReentries(long sizesBefore);
  Reentry PickReentry(HostCall during, long at, std::size_t t, int count);
  ChangeReport PickReport(int count);

  void ExpectTable(std::size_t t) const;
  void ExpectArraysAndLatest() const;

  FuzzedDataProvider& input_;
  HostHooks hooks_;  // what the host does from inside its calls; armed only during Init and Check
  LevelModel model_;
  std::vector<Table> tables_;  // in the order Init made them, as in the model
  Array arrays_[3];
};
