#pragma once
// A host for races that run Init many times over: the host's interfaces in
// one object that logs nothing and allocates nothing per Init, so that a
// round costs little more than the plug-in's own work. Reached through the
// stand-in host library once its entry is routed to QuietHost::Entry and the
// host made current with Install.
//
// Threads: Init's calls come on the fill's thread. Channels are set up
// between rounds; during a round only a mute flag changes, through SetMute,
// on any thread. callback and added are written by the fill's thread and read
// by others only after the round makes them visible (a release and acquire
// of its own).
#include <atomic>
#include <vector>

#include "host/IHostInterface.h"
#include "host/IIntArray.h"
#include "host/IInterfaceRegistry.h"
#include "host/IVolumeControl.h"
#include "support/FakeHost.h"

// The host's array of ints, with no log. Used by one thread at a time.
class QuietArray : public IIntArray {
public:
  explicit QuietArray(int size = 0) : values(static_cast<std::size_t>(size), 0) {}
  void Unused1() override {}
  void Unused2() override {}
  int GetSize() override { return static_cast<int>(values.size()); }
  void Unused4() override {}
  int* GetPtr(int index) override {
    return static_cast<unsigned>(index) < values.size() ? &values[static_cast<std::size_t>(index)] : nullptr;
  }
  void Unused6() override {}
  void Alloc(const int* dims, int numDims) override {
    values.resize(numDims > 0 && dims[0] > 0 ? static_cast<std::size_t>(dims[0]) : 0);
  }

  std::vector<int> values;
};

class QuietHost : public IHostInterface, public IVolumeControl, public IInterfaceRegistry {
public:
  // The host library's entry: the current host for its root interface.
  static void* Entry(const GUID* iid) {
    if (current_ == nullptr || iid == nullptr || !SameGuid(*iid, IID_IHostInterface)) return nullptr;
    return static_cast<IHostInterface*>(current_);
  }
  void Install() { current_ = this; }
  ~QuietHost() {
    if (current_ == this) current_ = nullptr;
  }

  void* FindInterface(const GUID* iid) override {
    if (SameGuid(*iid, IID_IVolumeControl)) return static_cast<IVolumeControl*>(this);
    if (SameGuid(*iid, IID_IInterfaceRegistry)) return static_cast<IInterfaceRegistry*>(this);
    return nullptr;
  }

  void Unused1() override {}
  void Unused2() override {}
  void Unused3() override {}
  void Unused4() override {}
  void Unused5() override {}
  int GetVolumeCount() override { return static_cast<int>(channels.size()); }
  void Unused7() override {}
  int GetVolume(int index) override {
    if (onGetVolume != nullptr) onGetVolume(context, index);
    return channels[static_cast<std::size_t>(index)].level;
  }
  // The host's mute state is plain memory: a relaxed access is the processor's
  // plain load and store, which alone keeps ThreadSanitizer content.
  ByteBool IsMute(int index) override {
    return std::atomic_ref<ByteBool>(channels[static_cast<std::size_t>(index)].mute)
        .load(std::memory_order_relaxed);
  }
  ByteBool IsSubMute(int index) override { return channels[static_cast<std::size_t>(index)].subMute; }
  void SetChangeVolumeCallback(IChangeVolumeCallback* cb) override { callback = cb; }

  void AddInterface(IInterface* object) override { added.push_back(object); }

  // [any thread] The host sets channel index's first mute flag: one plain store.
  void SetMute(int index, ByteBool mute) {
    std::atomic_ref<ByteBool>(channels[static_cast<std::size_t>(index)].mute)
        .store(mute, std::memory_order_relaxed);
  }

  std::vector<FakeChannel> channels;
  IChangeVolumeCallback* callback = nullptr;  // the last one Init handed over
  std::vector<IInterface*> added;             // every table Init handed over, oldest first
  // Run on the fill's thread at the start of GetVolume(index), with context.
  void (*onGetVolume)(void* context, int index) = nullptr;
  void* context = nullptr;

private:
  inline static QuietHost* current_ = nullptr;
};
