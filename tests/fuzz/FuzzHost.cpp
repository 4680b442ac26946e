#include "FuzzHost.h"

#include <cstring>

#include "Fail.h"

namespace {
FuzzHost* g_host = nullptr;

bool Same(const GUID* iid, const GUID& known) {
  return iid != nullptr && std::memcmp(iid, &known, sizeof(GUID)) == 0;
}
}  // namespace

void FuzzArray::Unused1() { Fail("called the array's first placeholder"); }
void FuzzArray::Unused2() { Fail("called the array's second placeholder"); }
void FuzzArray::Unused4() { Fail("called the array's fourth placeholder"); }
void FuzzArray::Unused6() { Fail("called the array's sixth placeholder"); }

int FuzzArray::GetSize() {
  ++calls;
  return static_cast<int>(values.size());
}

int* FuzzArray::GetPtr(int index) {
  ++calls;
  if (index < 0 || static_cast<std::size_t>(index) >= values.size() || Hidden(index)) return nullptr;
  return &values[static_cast<std::size_t>(index)];
}

void FuzzArray::Alloc(const int* dims, int numDims) {
  ++calls;
  ++allocs;
  allocDims = numDims;
  allocSize = numDims > 0 ? dims[0] : -1;
  values.clear();
  for (int i = 0; i < allocSize; ++i) values.push_back(Leftover(i));
}

void FuzzVolumeControl::Unused1() { Fail("called the volume control's first placeholder"); }
void FuzzVolumeControl::Unused2() { Fail("called the volume control's second placeholder"); }
void FuzzVolumeControl::Unused3() { Fail("called the volume control's third placeholder"); }
void FuzzVolumeControl::Unused4() { Fail("called the volume control's fourth placeholder"); }
void FuzzVolumeControl::Unused5() { Fail("called the volume control's fifth placeholder"); }
void FuzzVolumeControl::Unused7() { Fail("called the volume control's seventh placeholder"); }

int FuzzVolumeControl::GetVolumeCount() { return count; }

const HostChannel& FuzzVolumeControl::At(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= channels.size())
    Fail("asked the host for a channel past the count");
  return channels[static_cast<std::size_t>(index)];
}

int FuzzVolumeControl::GetVolume(int index) { return At(index).level; }

ByteBool FuzzVolumeControl::IsMute(int index) {
  const ByteBool mute = At(index).mute;
  mutedAsked_ = mute != 0 ? index : -1;
  return mute;
}

ByteBool FuzzVolumeControl::IsSubMute(int index) {
  Expect(mutedAsked_ != index, "asked for the second mute flag of a channel whose first is set");
  return At(index).subMute;
}

void FuzzVolumeControl::SetChangeVolumeCallback(IChangeVolumeCallback* cb) {
  callback = cb;
  ++callbacks;
}

void FuzzRegistry::AddInterface(IInterface* object) { added.push_back(object); }

void* FuzzHost::FindInterface(const GUID* iid) {
  if (Same(iid, IID_IVolumeControl)) {
    asked.push_back(Asked::VolumeControl);
    return giveVolume ? static_cast<IVolumeControl*>(&volume) : nullptr;
  }
  if (Same(iid, IID_IInterfaceRegistry)) {
    asked.push_back(Asked::Registry);
    return giveRegistry ? static_cast<IInterfaceRegistry*>(&registry) : nullptr;
  }
  Fail("asked the host for an interface it does not name");
}

void FuzzHost::Install(FuzzHost* host) { g_host = host; }

void* FuzzHost::Entry(const GUID* iid) {
  FuzzHost* host = g_host;
  if (host == nullptr) Fail("the host library's entry called with no host installed");
  ++host->entryCalls;
  Expect(Same(iid, IID_IHostInterface), "asked the host library's entry for something else than the host");
  return host->entryAnswers ? static_cast<IHostInterface*>(host) : nullptr;
}
