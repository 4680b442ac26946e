#pragma once
// A host whose every answer the fuzzer chooses: the four host interfaces over
// plain data, keeping only what the fuzzer checks afterwards (every call is
// compared with the model's through the hooks). Calls the
// plug-in must never make (the placeholders, indexes outside the count) end
// the run. Each part tells the hooks it points to (null for none) of every
// call it takes, and may call back into the plug-in from there. [init-thread]
#include <optional>
#include <vector>

#include "HostHooks.h"
#include "HostScript.h"
#include "host/IHostInterface.h"
#include "host/IIntArray.h"
#include "host/IInterfaceRegistry.h"
#include "host/IVolumeControl.h"

// The host's array: its elements, and the elements HiddenElement names
// hidden (GetPtr answers null for them). Alloc sizes it by dims[0], each
// element a LeftoverElement, and then, when scribble holds a value, writes it
// through dims.
class FuzzArray final : public IIntArray {
public:
  void Unused1() override;
  void Unused2() override;
  int GetSize() override;
  void Unused4() override;
  int* GetPtr(int index) override;
  void Unused6() override;
  void Alloc(const int* dims, int numDims) override;

  bool Hidden(int i) const { return HiddenElement(hole, i); }

  std::vector<int> values;
  int hole = 0;
  std::optional<int> scribble;
  HostHooks* hooks = nullptr;
  long sizes = 0;      // GetSize calls so far
  int allocDims = -1;  // numDims of the latest Alloc
};

class FuzzVolumeControl final : public IVolumeControl {
public:
  void Unused1() override;
  void Unused2() override;
  void Unused3() override;
  void Unused4() override;
  void Unused5() override;
  int GetVolumeCount() override;
  void Unused7() override;
  int GetVolume(int index) override;
  ByteBool IsMute(int index) override;
  ByteBool IsSubMute(int index) override;
  void SetChangeVolumeCallback(IChangeVolumeCallback* callback) override;

  // GetVolumeCount will answer count (negative too) and the channels are
  // these, max(count, 0) of them.
  void Serve(int count, std::vector<HostChannel> channels);

  HostHooks* hooks = nullptr;
  IChangeVolumeCallback* callback = nullptr;

private:
  const HostChannel& At(int index) const;
  int count_ = 0;
  std::vector<HostChannel> channels_;
};

class FuzzRegistry final : public IInterfaceRegistry {
public:
  void AddInterface(IInterface* object) override;
  HostHooks* hooks = nullptr;
  std::vector<IInterface*> added;
};

class FuzzHost final : public IHostInterface {
public:
  void* FindInterface(const GUID* iid) override;

  // The host library's entry: the current host (see Install) when asked for
  // the host interface and entryAnswers is set, else null.
  static void* Entry(const GUID* iid);
  // Makes this host the one the entry answers with; null for none.
  static void Install(FuzzHost* host);

  FuzzVolumeControl volume;
  FuzzRegistry registry;
  HostHooks* hooks = nullptr;  // for the entry and FindInterface
  bool entryAnswers = true;
  bool giveVolume = true;    // FindInterface answers null for it when false
  bool giveRegistry = true;  // likewise
};
