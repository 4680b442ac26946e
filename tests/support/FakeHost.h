#pragma once
// A host for tests: the four host interfaces over plain data, recording every
// call in one log so a test can check the order of calls across interfaces.
// Called by one thread at a time; the concurrency tests report from threads
// of their own straight on the table the host was handed, not through this
// host.
#include <functional>
#include <string>
#include <vector>

#include "host/IHostInterface.h"
#include "host/IIntArray.h"
#include "host/IInterfaceRegistry.h"
#include "host/IVolumeControl.h"

using CallLog = std::vector<std::string>;

class FakeIntArray : public IIntArray {
public:
  explicit FakeIntArray(CallLog* log = nullptr, std::vector<int> initial = {});
  void Unused1() override;
  void Unused2() override;
  int GetSize() override;
  void Unused4() override;
  int* GetPtr(int index) override;
  void Unused6() override;
  void Alloc(const int* dims, int numDims) override;

  std::vector<int> values;
  int nullAt = -1;  // GetPtr answers null for this index, as for one outside values
  // Run inside GetPtr, after it is logged: a host doing things mid-copy.
  std::function<void(int index)> onGetPtr;

private:
  void Record(std::string call);
  CallLog* log_;
};

struct FakeChannel {
  int level = 0;
  ByteBool mute = 0;     // any nonzero byte is true
  ByteBool subMute = 0;  // any nonzero byte is true
};

class FakeVolumeControl : public IVolumeControl {
public:
  explicit FakeVolumeControl(CallLog* log);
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

  std::vector<FakeChannel> channels;
  int count = 0;  // what GetVolumeCount answers; SetChannels keeps it in step
  IChangeVolumeCallback* callback = nullptr;
  // Run inside the named call, after it is logged: a host reporting changes
  // while Init is under way.
  std::function<void(int index)> onGetVolume;
  std::function<void(int index)> onIsMute;
  std::function<void(int index)> onIsSubMute;
  std::function<void()> onSetCallback;

  void SetChannels(std::vector<FakeChannel> list);

private:
  const FakeChannel& At(int index) const;
  CallLog* log_;
};

class FakeRegistry : public IInterfaceRegistry {
public:
  explicit FakeRegistry(CallLog* log);
  void AddInterface(IInterface* object) override;

  std::vector<IInterface*> added;
  std::function<void()> onAddInterface;  // run inside AddInterface, after it is logged

private:
  CallLog* log_;
};

class FakeHost : public IHostInterface {
public:
  FakeHost();
  void* FindInterface(const GUID* iid) override;

  // The host library's entry answers with this host; null when entryAnswers is
  // false. Set the current host with Install before Init.
  static void* Entry(const GUID* iid);
  void Install();

  CallLog log;
  FakeVolumeControl volume{&log};
  FakeRegistry registry{&log};
  bool giveVolume = true;    // FindInterface answers null for it when false
  bool giveRegistry = true;  // likewise
  bool entryAnswers = true;
  std::vector<GUID> entryCalls;  // the identifiers the entry was asked for
};

// The name of a known identifier, for logs and messages.
std::string IidName(const GUID* iid);
bool SameGuid(const GUID& a, const GUID& b);
