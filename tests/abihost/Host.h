#pragma once
// The host's objects that the plug-in calls during Init and Check. Each call
// is recorded in the case's log; an unlisted place records a failure and ends
// the process. Owned by the case, on its stack; the plug-in calls them on the
// case's thread only.
#include "Contract.h"
#include "Report.h"

// One volume channel: its level and the two mute answers exactly as the host
// returns them in eax (only the low byte is the bool).
struct Channel {
  int level;
  uint32_t mute;
  uint32_t subMute;
};

// Storage for up to kMaxElements. GetPtr lends a window, which the host takes
// into the element at the next call on the array or at Settle: a write made
// later than the contract allows is lost, and an element never written keeps
// kUnwritten.
class Array final : public IIntArray {
public:
  static constexpr int kMaxElements = 32;
  static constexpr int kUnwritten = 0x7E57AB1E;

  explicit Array(Log* log) : log_(log) {}
  void Place1() override;
  void Place2() override;
  int GetSize() override;
  void Place4() override;
  int* GetPtr(int index) override;
  void Place6() override;
  void Alloc(const int* dims, int numDims) override;
  void Place8() override;

  // Takes a lent window into its element; call when the plug-in returns.
  void Settle();

  int size = 0;
  int values[kMaxElements] = {};

private:
  Log* log_;
  int windowIndex_ = -1;
  int window_ = kUnwritten;
};

class VolumeControl final : public IVolumeControl {
public:
  static constexpr int kMaxChannels = 16;

  explicit VolumeControl(Log* log) : log_(log) {}
  void SetChannels(const Channel* channels, int count);

  void Place1() override;
  void Place2() override;
  void Place3() override;
  void Place4() override;
  void Place5() override;
  int GetVolumeCount() override;
  void Place7() override;
  int GetVolume(int index) override;
  uint32_t IsMute(int index) override;
  uint32_t IsSubMute(int index) override;
  void SetChangeVolumeCallback(IChangeVolumeCallback* cb) override;
  void Place12() override;
  void Place13() override;

  IChangeVolumeCallback* callback = nullptr;
  bool retired = false;  // set when Init returned: no call may come after

private:
  const Channel& At(const char* operation, int index);

  Log* log_;
  Channel channels_[kMaxChannels] = {};
  int count_ = 0;
};

class Registry final : public IInterfaceRegistry {
public:
  explicit Registry(Log* log) : log_(log) {}
  void AddInterface(IInterface* object) override;
  void Place2() override;

  IInterface* added = nullptr;
  bool retired = false;

private:
  Log* log_;
};

// The root interface; answers null for an identifier whose object is null.
class HostInterface final : public IHostInterface {
public:
  HostInterface(Log* log, VolumeControl* volume, Registry* registry)
      : volume(volume), registry(registry), log_(log) {}
  void* FindInterface(const Guid* iid) override;
  void Place2() override;

  VolumeControl* volume;
  Registry* registry;
  bool retired = false;

private:
  Log* log_;
};

// The name of a known identifier, or null.
const char* IdentifierName(const Guid* iid);
// Records a failure naming an identifier the host does not know, byte by byte.
void FailUnknownIdentifier(const char* asker, const Guid* iid);
