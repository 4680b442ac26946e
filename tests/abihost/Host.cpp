/*
 * Plays the host for the plug-in: objects that log the calls they receive and answer from data the
 * case has set. A listed call made at a wrong time is recorded as a failure and still answered,
 * while an unlisted place or an index out of range ends the run. The array cannot see a write
 * through the pointer it gave out, so it logs the element at its next call.
 */
#include "Host.h"

#include "Win32.h"

namespace {
[[noreturn]] void Unlisted(const char* interface, int place) {
  FailAndExit("the plug-in called %s place %d, which it must never call", interface, place);
}

void CheckLive(bool retired, const char* call) {
  if (retired) Fail("%s called after Init returned: the plug-in kept a host interface", call);
}
}  // namespace

// Closes the window GetPtr opened: logs the value found there, stores it in values and marks no
// window open, so a second call in a row does nothing. A window still holding kUnwritten counts as
// never written, so a plug-in that stored that very value would be logged the same way.
void Array::Settle() {
  if (windowIndex_ < 0) return;
  if (window_ == kUnwritten) {
    log_->Add("element %d not written", windowIndex_);
  } else {
    log_->Add("element %d = %d", windowIndex_, window_);
  }
  values[windowIndex_] = window_;
  windowIndex_ = -1;
}

void Array::Place1() { Unlisted("IIntArray", 1); }
void Array::Place2() { Unlisted("IIntArray", 2); }
void Array::Place4() { Unlisted("IIntArray", 4); }
void Array::Place6() { Unlisted("IIntArray", 6); }
void Array::Place8() { Unlisted("IIntArray", 8); }

int Array::GetSize() {
  Settle();
  log_->Add("GetSize() = %d", size);
  return size;
}

int* Array::GetPtr(int index) {
  // Settled before this call is logged, so the previous element's line comes first: element 0 =
  // 10, then GetPtr(1).
  Settle();
  log_->Add("GetPtr(%d)", index);
  // Settle later uses this index to store into values, so a bad one must not get past here.
  if (index < 0 || index >= size) FailAndExit("GetPtr(%d) outside the array's %d elements", index, size);
  windowIndex_ = index;
  window_ = kUnwritten;
  // Each call gives out the same address, so a pointer kept from an earlier GetPtr would write
  // into the newer element's window.
  return &window_;
}

void Array::Alloc(const int* dims, int numDims) {
  Settle();
  // Logged without reading dims, and the array keeps its size and contents.
  if (dims == nullptr || numDims < 1) {
    log_->Add("Alloc(%p, %d)", static_cast<const void*>(dims), numDims);
    return;
  }
  log_->Add("Alloc([%d], %d)", dims[0], numDims);
  if (dims[0] < 0 || dims[0] > kMaxElements) FailAndExit("Alloc of %d elements", dims[0]);
  size = dims[0];
  // Old contents are not kept, so an element the plug-in skips during the fill stays recognisable.
  for (int i = 0; i < size; ++i) values[i] = kUnwritten;
}

void VolumeControl::SetChannels(const Channel* channels, int count) {
  if (count > kMaxChannels) FailAndExit("a case with %d channels", count);
  for (int i = 0; i < count; ++i) channels_[i] = channels[i];
  count_ = count;
}

void VolumeControl::Place1() { Unlisted("IVolumeControl", 1); }
void VolumeControl::Place2() { Unlisted("IVolumeControl", 2); }
void VolumeControl::Place3() { Unlisted("IVolumeControl", 3); }
void VolumeControl::Place4() { Unlisted("IVolumeControl", 4); }
void VolumeControl::Place5() { Unlisted("IVolumeControl", 5); }
void VolumeControl::Place7() { Unlisted("IVolumeControl", 7); }
void VolumeControl::Place12() { Unlisted("IVolumeControl", 12); }
void VolumeControl::Place13() { Unlisted("IVolumeControl", 13); }

const Channel& VolumeControl::At(const char* operation, int index) {
  // Ends the run, as there is no channel to return a reference to.
  if (index < 0 || index >= count_) FailAndExit("%s(%d) outside the %d channels", operation, index, count_);
  return channels_[index];
}

int VolumeControl::GetVolumeCount() {
  CheckLive(retired, "GetVolumeCount");
  log_->Add("GetVolumeCount() = %d", count_);
  return count_;
}

int VolumeControl::GetVolume(int index) {
  CheckLive(retired, "GetVolume");
  log_->Add("GetVolume(%d)", index);
  return At("GetVolume", index).level;
}

uint32_t VolumeControl::IsMute(int index) {
  CheckLive(retired, "IsMute");
  log_->Add("IsMute(%d)", index);
  // Handed back in full width: 0xABCDEF00 is a false answer, since al is zero, and a plug-in that
  // tests all of eax takes it for true.
  return At("IsMute", index).mute;
}

uint32_t VolumeControl::IsSubMute(int index) {
  CheckLive(retired, "IsSubMute");
  log_->Add("IsSubMute(%d)", index);
  return At("IsSubMute", index).subMute;
}

void VolumeControl::SetChangeVolumeCallback(IChangeVolumeCallback* cb) {
  CheckLive(retired, "SetChangeVolumeCallback");
  log_->Add("SetChangeVolumeCallback");
  callback = cb;
}

void Registry::AddInterface(IInterface* object) {
  CheckLive(retired, "AddInterface");
  log_->Add("AddInterface");
  added = object;
}

void Registry::Place2() { Unlisted("IInterfaceRegistry", 2); }

void* HostInterface::FindInterface(const Guid* iid) {
  CheckLive(retired, "FindInterface");
  const char* name = IdentifierName(iid);
  if (name == nullptr) {
    FailUnknownIdentifier("FindInterface", iid);
    log_->Add("FindInterface(unknown)");
    return nullptr;
  }
  log_->Add("FindInterface(%s)", name);
  // Cast to the interface before it becomes void*, so the address is that of the part whose vtable
  // the plug-in calls through. A case that sets the pointer to null gets null here, as a failed
  // lookup.
  if (memcmp(iid, &kIidVolumeControl, sizeof(Guid)) == 0) return static_cast<IVolumeControl*>(volume);
  if (memcmp(iid, &kIidInterfaceRegistry, sizeof(Guid)) == 0)
    return static_cast<IInterfaceRegistry*>(registry);
  // Reached by IHostInterface, which has a name but is to be asked of the library's entry.
  Fail("FindInterface(%s): not an identifier FindInterface hands out", name);
  return nullptr;
}

void HostInterface::Place2() { Unlisted("IHostInterface", 2); }

// Null stands for both a null and an unknown identifier; FailUnknownIdentifier tells the two
// apart.
const char* IdentifierName(const Guid* iid) {
  const struct {
    const Guid* iid;
    const char* name;
  } known[] = {{&kIidHostInterface, "IHostInterface"},
               {&kIidVolumeControl, "IVolumeControl"},
               {&kIidInterfaceRegistry, "IInterfaceRegistry"}};
  if (iid == nullptr) return nullptr;
  for (const auto& entry : known) {
    if (memcmp(iid, entry.iid, sizeof(Guid)) == 0) return entry.name;
  }
  return nullptr;
}

void FailUnknownIdentifier(const char* asker, const Guid* iid) {
  if (iid == nullptr) {
    Fail("%s asked with a null identifier", asker);
    return;
  }
  // Printed in memory order, so an identifier that starts B995A758 in its written form shows as 58
  // A7 95 B9.
  const uint8_t* b = iid->bytes;
  Fail(
      "%s asked for an unknown identifier, bytes %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X "
      "%02X %02X %02X %02X",
      asker, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
      b[15]);
}
