#pragma once
// The cheapest host the plug-in can meet: the four host interfaces over plain
// data, answering every call at once and recording nothing, so that what the
// benchmarks measure is the plug-in's work and not the host's.
// One thread: the benchmark's. The host is owned by the benchmark and must
// outlive every Init and Check that uses it.
#include <vector>

#include "host/IHostInterface.h"
#include "host/IIntArray.h"
#include "host/IInterfaceRegistry.h"
#include "host/IVolumeControl.h"

class LeanArray final : public IIntArray {
public:
  void Unused1() override {}
  void Unused2() override {}
  int GetSize() override;
  void Unused4() override {}
  int* GetPtr(int index) override;
  void Unused6() override {}
  void Alloc(const int* dims, int numDims) override;

private:
  std::vector<int> values_;
};

// Which of the host's channels are muted (both mute flags set).
enum class Muting {
  None,  // Init asks both mute flags of every channel
  Half,  // the odd channels
  All,   // Init asks only the first flag of each, and marks every channel
};

// count channels at levels 0, 1, 2, ..., muted as muting says.
class LeanVolumeControl final : public IVolumeControl {
public:
  LeanVolumeControl(int count, Muting muting) : count_(count), muting_(muting) {}
  void Unused1() override {}
  void Unused2() override {}
  void Unused3() override {}
  void Unused4() override {}
  void Unused5() override {}
  int GetVolumeCount() override;
  void Unused7() override {}
  int GetVolume(int index) override;
  ByteBool IsMute(int index) override;
  ByteBool IsSubMute(int index) override;
  void SetChangeVolumeCallback(IChangeVolumeCallback* callback) override;

  // Where the host reports changes: the latest table handed over, or null.
  IChangeVolumeCallback* callback = nullptr;

private:
  int count_;
  Muting muting_;
};

class LeanRegistry final : public IInterfaceRegistry {
public:
  void AddInterface(IInterface* object) override;

  // The latest object handed over, or null.
  IInterface* latest = nullptr;
};

class LeanHost final : public IHostInterface {
public:
  LeanHost(int channels, Muting muting) : volume(channels, muting) {}
  void* FindInterface(const GUID* iid) override;

  LeanVolumeControl volume;
  LeanRegistry registry;
  LeanArray array;
};

// The host library's entry (install it with KestruneInstall): the served host
// for IID_IHostInterface; null for any other identifier, or when none is served.
void* LeanHostEntry(const GUID* iid);

// Makes host the one that LeanHostEntry hands out (null for none).
void LeanHostServe(LeanHost* host);
