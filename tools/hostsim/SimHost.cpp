/*
 * Backs the plug-in's interface lookups, channel reads and array. Install publishes one host in
 * g_current; Entry hands that host out, and its FindInterface then leads to the volume control and
 * registry held inside it. An unknown or null id gets null.
 */
#include "SimHost.h"

#include <cstring>
#include <exception>

namespace {
SimHost* g_current = nullptr;
// What a fresh array holds: leftovers, not zeros, so a plug-in that skips
// writing an element shows.
constexpr int kLeftover = 0x5A5A5A5A;

bool Same(const GUID* a, const GUID& b) { return a != nullptr && std::memcmp(a, &b, sizeof b) == 0; }
}  // namespace

int* SimArray::GetPtr(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= values.size()) return nullptr;
  return &values[static_cast<std::size_t>(index)];
}

void SimArray::Alloc(const int* dims, int numDims) {
  // Only the first dimension counts; with none, or one of zero or less, the array becomes empty.
  const int size = numDims > 0 && dims[0] > 0 ? dims[0] : 0;
  try {
    values.assign(static_cast<std::size_t>(size), kLeftover);
  } catch (const std::exception&) {  // bad_alloc, or length_error beyond the address space
    // Swapping drops whatever the array held before, so after a failed Alloc GetSize gives 0.
    std::vector<int>().swap(values);
    outOfMemory = true;
  }
}

SimChannel* SimVolumeControl::Find(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= channels.size()) return nullptr;
  return &channels[static_cast<std::size_t>(index)];
}

SimChannel SimVolumeControl::At(int index) {
  const SimChannel* channel = Find(index);
  return channel != nullptr ? *channel : SimChannel{};
}

void* SimHost::FindInterface(const GUID* iid) {
  // Cast before the pointer turns into void*, since the caller can only read it back as that
  // interface.
  if (Same(iid, IID_IVolumeControl)) return static_cast<IVolumeControl*>(&volume);
  if (Same(iid, IID_IInterfaceRegistry)) return static_cast<IInterfaceRegistry*>(&registry);
  return nullptr;
}

void SimHost::Install() { g_current = this; }

void* SimHost::Entry(const GUID* iid) {
  if (g_current == nullptr || !Same(iid, IID_IHostInterface)) return nullptr;
  return static_cast<IHostInterface*>(g_current);
}
