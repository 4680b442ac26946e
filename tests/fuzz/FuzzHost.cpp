/*
 * Plays the host's side of the plug-in's calls from data set beforehand. The entry leads to the
 * installed host, whose FindInterface hands out the volume control and the registry. Calls that
 * return an answer run their hook before reading it, so an action run there can still change it;
 * the two that receive a table's pointers store them first, so an action can already use them. A
 * call the plug-in must not make ends the run through Fail.
 */
#include "FuzzHost.h"

#include <cstring>

#include "Fail.h"

namespace {
FuzzHost* g_host = nullptr;

void Hook(HostHooks* hooks, HostCall call, long at) {
  if (hooks != nullptr) hooks->Run(call, at);
}

// Compares by value, as the caller may pass its own copy of the GUID. A null iid matches nothing.
bool Same(const GUID* iid, const GUID& known) {
  return iid != nullptr && std::memcmp(iid, &known, sizeof(GUID)) == 0;
}
}  // namespace

void FuzzArray::Unused1() { Fail("called the array's first placeholder"); }
void FuzzArray::Unused2() { Fail("called the array's second placeholder"); }
void FuzzArray::Unused4() { Fail("called the array's fourth placeholder"); }
void FuzzArray::Unused6() { Fail("called the array's sixth placeholder"); }

int FuzzArray::GetSize() {
  // The count goes up after the hook, so calls are numbered from 0.
  Hook(hooks, HostCall::GetSize, sizes);
  ++sizes;
  return static_cast<int>(values.size());
}

int* FuzzArray::GetPtr(int index) {
  Hook(hooks, HostCall::GetPtr, index);
  // Tested after the hook, because an action there may have resized the array. With hole 3,
  // elements 2, 5 and 8 answer null.
  if (index < 0 || static_cast<std::size_t>(index) >= values.size() || Hidden(index)) return nullptr;
  return &values[static_cast<std::size_t>(index)];
}

void FuzzArray::Alloc(const int* dims, int numDims) {
  Hook(hooks, HostCall::Alloc, numDims > 0 ? dims[0] : -1);
  allocDims = numDims;
  // Copied before scribble can overwrite dims[0]. With no dimension, or a negative one, the loop
  // adds nothing and the array stays empty.
  const int size = numDims > 0 ? dims[0] : -1;
  values.clear();
  for (int i = 0; i < size; ++i) values.push_back(LeftoverElement(i));
  // A host that takes the const for a hint.
  if (scribble && numDims > 0) *const_cast<int*>(dims) = *scribble;
}

void FuzzVolumeControl::Unused1() { Fail("called the volume control's first placeholder"); }
void FuzzVolumeControl::Unused2() { Fail("called the volume control's second placeholder"); }
void FuzzVolumeControl::Unused3() { Fail("called the volume control's third placeholder"); }
void FuzzVolumeControl::Unused4() { Fail("called the volume control's fourth placeholder"); }
void FuzzVolumeControl::Unused5() { Fail("called the volume control's fifth placeholder"); }
void FuzzVolumeControl::Unused7() { Fail("called the volume control's seventh placeholder"); }

void FuzzVolumeControl::Serve(int count, std::vector<HostChannel> channels) {
  count_ = count;
  channels_ = std::move(channels);
}

int FuzzVolumeControl::GetVolumeCount() {
  Hook(hooks, HostCall::GetVolumeCount, 0);
  return count_;
}

const HostChannel& FuzzVolumeControl::At(int index) const {
  // Fail does not return, so the indexing below is reached with a valid index only.
  if (index < 0 || static_cast<std::size_t>(index) >= channels_.size()) {
    Fail("asked the host about a channel past the count");
  }
  return channels_[static_cast<std::size_t>(index)];
}

int FuzzVolumeControl::GetVolume(int index) {
  Hook(hooks, HostCall::GetVolume, index);
  return At(index).level;
}

ByteBool FuzzVolumeControl::IsMute(int index) {
  Hook(hooks, HostCall::IsMute, index);
  return At(index).mute;
}

ByteBool FuzzVolumeControl::IsSubMute(int index) {
  Hook(hooks, HostCall::IsSubMute, index);
  return At(index).subMute;
}

void FuzzVolumeControl::SetChangeVolumeCallback(IChangeVolumeCallback* cb) {
  callback = cb;
  Hook(hooks, HostCall::SetChangeVolumeCallback, 0);
}

void FuzzRegistry::AddInterface(IInterface* object) {
  added.push_back(object);
  Hook(hooks, HostCall::AddInterface, 0);
}

void* FuzzHost::FindInterface(const GUID* iid) {
  if (Same(iid, IID_IVolumeControl)) {
    Hook(hooks, HostCall::FindVolumeControl, 0);
    // Cast to the interface first: a void pointer carries no type, so the address must already be
    // that of the interface the caller will cast it back to.
    return giveVolume ? static_cast<IVolumeControl*>(&volume) : nullptr;
  }
  if (Same(iid, IID_IInterfaceRegistry)) {
    Hook(hooks, HostCall::FindRegistry, 0);
    return giveRegistry ? static_cast<IInterfaceRegistry*>(&registry) : nullptr;
  }
  Fail("asked the host for an interface it does not name");
}

void FuzzHost::Install(FuzzHost* host) { g_host = host; }

void* FuzzHost::Entry(const GUID* iid) {
  // Read once, so an Install made from inside the hook does not change which host answers this
  // call.
  FuzzHost* host = g_host;
  if (host == nullptr) Fail("the host library's entry called with no host installed");
  Hook(host->hooks, HostCall::Entry, 0);
  Expect(Same(iid, IID_IHostInterface), "asked the host library's entry for something else than the host");
  return host->entryAnswers ? static_cast<IHostInterface*>(host) : nullptr;
}
