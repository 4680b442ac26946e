#pragma once
// The stand-in host's state behind the four host interfaces: its channels,
// the callback it reports changes on, the plug-in object its registry was
// given last, and its array. It keeps nothing that grows with the number of
// calls, so a long scenario runs in the same memory as a short one. Main
// thread only.
#include <vector>

#include "host/IHostInterface.h"
#include "host/IIntArray.h"
#include "host/IInterfaceRegistry.h"
#include "host/IVolumeControl.h"

struct SimChannel {
  int level = 0;
  ByteBool mute = 0;
  ByteBool subMute = 0;
};

class SimArray : public IIntArray {
public:
  void Unused1() override {}
  void Unused2() override {}
  int GetSize() override { return static_cast<int>(values.size()); }
  void Unused4() override {}
  int* GetPtr(int index) override;
  void Unused6() override {}
  // Never throws into the plug-in: an array the host has no memory for is
  // left empty, and outOfMemory says so.
  void Alloc(const int* dims, int numDims) override;

  std::vector<int> values;
  bool outOfMemory = false;
};

class SimVolumeControl : public IVolumeControl {
public:
  void Unused1() override {}
  void Unused2() override {}
  void Unused3() override {}
  void Unused4() override {}
  void Unused5() override {}
  int GetVolumeCount() override { return static_cast<int>(channels.size()); }
  void Unused7() override {}
  int GetVolume(int index) override { return At(index).level; }
  ByteBool IsMute(int index) override { return At(index).mute; }
  ByteBool IsSubMute(int index) override { return At(index).subMute; }
  void SetChangeVolumeCallback(IChangeVolumeCallback* callback) override { this->callback = callback; }

  // The channel at index, or null outside the channels.
  SimChannel* Find(int index);

  std::vector<SimChannel> channels;
  IChangeVolumeCallback* callback = nullptr;  // owned by the plug-in

private:
  SimChannel At(int index);
};

class SimRegistry : public IInterfaceRegistry {
public:
  void AddInterface(IInterface* object) override { last = object; }
  IInterface* last = nullptr;  // owned by the plug-in; null before any
};

class SimHost : public IHostInterface {
public:
  void* FindInterface(const GUID* iid) override;

  // The host library's entry: the installed host's interface, or null.
  static void* Entry(const GUID* iid);
  void Install();

  SimVolumeControl volume;
  SimRegistry registry;
};
