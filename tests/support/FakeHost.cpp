/*
 * Plays a host over plain data: a request comes in through Entry, which hands out the installed
 * host, and FindInterface on that host hands out its volume control and registry. A call that has
 * a hook logs itself before running it, and the getters read their answer afterwards, so a hook
 * can change what its own call returns. The volume control and registry write to the host's one
 * log, which keeps the order of calls across them. Install has to run before Entry, or the entry
 * answers null.
 */
#include "support/FakeHost.h"

#include <cstring>

namespace {
// Entry is static and gets no context, so it finds its host here. The pointer does not own the
// host, which must outlive the last Entry call.
FakeHost* g_current = nullptr;
// At returns a reference, so its out-of-range answer needs an object that outlives the call.
const FakeChannel kNoChannel{};
}  // namespace

bool SameGuid(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

std::string IidName(const GUID* iid) {
  if (iid == nullptr) return "null";
  if (SameGuid(*iid, IID_IHostInterface)) return "IHostInterface";
  if (SameGuid(*iid, IID_IVolumeControl)) return "IVolumeControl";
  if (SameGuid(*iid, IID_IInterfaceRegistry)) return "IInterfaceRegistry";
  return "unknown";
}

FakeIntArray::FakeIntArray(CallLog* log, std::vector<int> initial) : values(std::move(initial)), log_(log) {}

void FakeIntArray::Record(std::string call) {
  if (log_ != nullptr) log_->push_back("array." + std::move(call));
}

void FakeIntArray::Unused1() { Record("Unused1"); }
void FakeIntArray::Unused2() { Record("Unused2"); }
void FakeIntArray::Unused4() { Record("Unused4"); }
void FakeIntArray::Unused6() { Record("Unused6"); }

int FakeIntArray::GetSize() {
  Record("GetSize");
  return static_cast<int>(values.size());
}

int* FakeIntArray::GetPtr(int index) {
  Record("GetPtr(" + std::to_string(index) + ")");
  if (onGetPtr) onGetPtr(index);
  // Checked after the hook, so a hook that resizes values decides this very answer. The default
  // nullAt of -1 matches no element, since negative indexes are refused already.
  if (index < 0 || static_cast<std::size_t>(index) >= values.size() || index == nullAt) return nullptr;
  return &values[static_cast<std::size_t>(index)];
}

void FakeIntArray::Alloc(const int* dims, int numDims) {
  // dims is read only when numDims is positive: dims {5} with numDims 1 logs "array.Alloc(5,1)"
  // and leaves five elements, while numDims 0 logs -1 and leaves none.
  Record("Alloc(" + std::to_string(numDims > 0 ? dims[0] : -1) + "," + std::to_string(numDims) + ")");
  // A fresh array holds leftovers, not zeros: a reader that skips a write shows.
  values.assign(numDims > 0 && dims[0] > 0 ? static_cast<std::size_t>(dims[0]) : 0, 0x5A5A5A5A);
}

FakeVolumeControl::FakeVolumeControl(CallLog* log) : log_(log) {}

void FakeVolumeControl::Unused1() { log_->push_back("volume.Unused1"); }
void FakeVolumeControl::Unused2() { log_->push_back("volume.Unused2"); }
void FakeVolumeControl::Unused3() { log_->push_back("volume.Unused3"); }
void FakeVolumeControl::Unused4() { log_->push_back("volume.Unused4"); }
void FakeVolumeControl::Unused5() { log_->push_back("volume.Unused5"); }
void FakeVolumeControl::Unused7() { log_->push_back("volume.Unused7"); }

void FakeVolumeControl::SetChannels(std::vector<FakeChannel> list) {
  channels = std::move(list);
  count = static_cast<int>(channels.size());
}

// A test may set count above channels.size(); the surplus indexes then read as level 0 and unmuted
// instead of running past the vector.
const FakeChannel& FakeVolumeControl::At(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= channels.size()) return kNoChannel;
  return channels[static_cast<std::size_t>(index)];
}

int FakeVolumeControl::GetVolumeCount() {
  log_->push_back("volume.GetVolumeCount");
  return count;
}

int FakeVolumeControl::GetVolume(int index) {
  log_->push_back("volume.GetVolume(" + std::to_string(index) + ")");
  if (onGetVolume) onGetVolume(index);
  return At(index).level;
}

ByteBool FakeVolumeControl::IsMute(int index) {
  log_->push_back("volume.IsMute(" + std::to_string(index) + ")");
  if (onIsMute) onIsMute(index);
  return At(index).mute;
}

ByteBool FakeVolumeControl::IsSubMute(int index) {
  log_->push_back("volume.IsSubMute(" + std::to_string(index) + ")");
  if (onIsSubMute) onIsSubMute(index);
  return At(index).subMute;
}

void FakeVolumeControl::SetChangeVolumeCallback(IChangeVolumeCallback* cb) {
  log_->push_back("volume.SetChangeVolumeCallback");
  // Stored before the hook runs, so the hook can already report through callback.
  callback = cb;
  if (onSetCallback) onSetCallback();
}

FakeRegistry::FakeRegistry(CallLog* log) : log_(log) {}

void FakeRegistry::AddInterface(IInterface* object) {
  log_->push_back("registry.AddInterface");
  added.push_back(object);
  if (onAddInterface) onAddInterface();
}

FakeHost::FakeHost() = default;

void* FakeHost::FindInterface(const GUID* iid) {
  log.push_back("host.FindInterface(" + IidName(iid) + ")");
  if (iid != nullptr && SameGuid(*iid, IID_IVolumeControl) && giveVolume) {
    // The pointer travels as void*, so it must be converted to the requested interface first; the
    // caller can only cast it back to that type.
    return static_cast<IVolumeControl*>(&volume);
  }
  if (iid != nullptr && SameGuid(*iid, IID_IInterfaceRegistry) && giveRegistry) {
    return static_cast<IInterfaceRegistry*>(&registry);
  }
  return nullptr;
}

void FakeHost::Install() { g_current = this; }

void* FakeHost::Entry(const GUID* iid) {
  FakeHost* host = g_current;
  if (host == nullptr) return nullptr;
  // Recorded before any refusal, so refused requests count too. A null iid is stored as GUID{},
  // and the log line tells it apart as "null".
  host->entryCalls.push_back(iid != nullptr ? *iid : GUID{});
  host->log.push_back("entry(" + IidName(iid) + ")");
  if (!host->entryAnswers || iid == nullptr || !SameGuid(*iid, IID_IHostInterface)) return nullptr;
  return static_cast<IHostInterface*>(host);
}
