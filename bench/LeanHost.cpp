/*
 * Serves one host at a time: LeanHostEntry hands it out, and its FindInterface leads on to the
 * volume control and registry, which each keep just the last object handed over.
 */
#include "LeanHost.h"

#include <cstring>

namespace {

LeanHost* g_served = nullptr;

bool Same(const GUID* a, const GUID& b) { return std::memcmp(a, &b, sizeof b) == 0; }

}  // namespace

int LeanArray::GetSize() { return static_cast<int>(values_.size()); }
int* LeanArray::GetPtr(int index) { return &values_[static_cast<std::size_t>(index)]; }
void LeanArray::Alloc(const int* dims, int numDims) {
  // No dimensions, or a first one of zero or less, empties the array; growing it may move the
  // values, so earlier GetPtr results go stale.
  values_.resize(numDims > 0 && dims[0] > 0 ? static_cast<std::size_t>(dims[0]) : 0);
}

int LeanVolumeControl::GetVolumeCount() { return count_; }
int LeanVolumeControl::GetVolume(int index) { return index; }
ByteBool LeanVolumeControl::IsMute(int index) {
  return muting_ == Muting::All || (muting_ == Muting::Half && (index & 1) != 0);
}
ByteBool LeanVolumeControl::IsSubMute(int index) { return IsMute(index); }
void LeanVolumeControl::SetChangeVolumeCallback(IChangeVolumeCallback* c) { callback = c; }

void LeanRegistry::AddInterface(IInterface* object) { latest = object; }

void* LeanHost::FindInterface(const GUID* iid) {
  // Cast to the interface before becoming void*, since callers cast the void* straight back to
  // that type.
  if (Same(iid, IID_IVolumeControl)) return static_cast<IVolumeControl*>(&volume);
  if (Same(iid, IID_IInterfaceRegistry)) return static_cast<IInterfaceRegistry*>(&registry);
  return nullptr;
}

void* LeanHostEntry(const GUID* iid) {
  if (g_served == nullptr || !Same(iid, IID_IHostInterface)) return nullptr;
  return static_cast<IHostInterface*>(g_served);
}

void LeanHostServe(LeanHost* host) { g_served = host; }
