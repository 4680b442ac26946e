#pragma once
// The boundary as the host declares it, for a compiler of the Microsoft ABI:
// operations are thiscall virtual members (this in ecx, the callee pops its
// arguments), exported functions are cdecl (the caller pops), a bool is one
// byte in al or in the low byte of its 32-bit argument slot.
//
// Places are counted from 1 in vtable order. Places the host offers but the
// plug-in must never call are declared as PlaceN and, in the host's objects,
// record a failure. A few places beyond the highest listed one exist too, for
// the same reason.
#include <stdint.h>

// A 16-byte interface identifier as it lies in memory: a 32-bit field and two
// 16-bit fields, each little-endian, then eight bytes in order.
struct Guid {
  uint8_t bytes[16];
};

// {B995A758-BFB0-4F7A-9F17-D23A0FB48A08}, asked of the library's entry.
inline constexpr Guid kIidHostInterface = {
    {0x58, 0xA7, 0x95, 0xB9, 0xB0, 0xBF, 0x7A, 0x4F, 0x9F, 0x17, 0xD2, 0x3A, 0x0F, 0xB4, 0x8A, 0x08}};
// {38F0978D-62DC-4B6C-B4F1-0740BDB867C6}, asked of FindInterface.
inline constexpr Guid kIidVolumeControl = {
    {0x8D, 0x97, 0xF0, 0x38, 0xDC, 0x62, 0x6C, 0x4B, 0xB4, 0xF1, 0x07, 0x40, 0xBD, 0xB8, 0x67, 0xC6}};
// {CE3D9012-0362-450C-8E04-BC9990DD5069}, asked of FindInterface.
inline constexpr Guid kIidInterfaceRegistry = {
    {0x12, 0x90, 0x3D, 0xCE, 0x62, 0x03, 0x0C, 0x45, 0x8E, 0x04, 0xBC, 0x99, 0x90, 0xDD, 0x50, 0x69}};

// The host library "Kestrune" and its exported entry "GetInterface".
using GetInterfaceFn = void*(__cdecl*)(const Guid* iid);

// The plug-in's level table, as the host holds it. The object's address is
// its IChangeVolumeCallback part; the IInterface part is the second
// sub-object, right after the first one's vtable pointer. The host calls
// both through their vtables only.
struct IChangeVolumeCallback;
struct IInterface;
inline constexpr unsigned kInterfacePartOffset = 4;

// IChangeVolumeCallback's places; none has a result.
enum CallbackPlace : unsigned {
  kChangeVolume = 1,   // (int index, int volume)
  kChangeMute = 2,     // (int index, bool mute)
  kChangeSubMute = 3,  // (int index, bool mute)
};

// IInterface's places.
enum InterfacePlace : unsigned {
  kAddRef = 1,   // () -> int, always 1
  kRelease = 2,  // () -> int, always 0; frees the table's levels
};

// The host's root interface.
struct IHostInterface {
  virtual void* FindInterface(const Guid* iid) = 0;  // 1
  virtual void Place2() = 0;
};

// The host's volume settings. IsMute and IsSubMute answer a bool: only al
// counts, so they are declared 32 bits wide here to let the host put any
// garbage above it.
struct IVolumeControl {
  virtual void Place1() = 0;
  virtual void Place2() = 0;
  virtual void Place3() = 0;
  virtual void Place4() = 0;
  virtual void Place5() = 0;
  virtual int GetVolumeCount() = 0;  // 6
  virtual void Place7() = 0;
  virtual int GetVolume(int index) = 0;                                 // 8
  virtual uint32_t IsMute(int index) = 0;                               // 9
  virtual uint32_t IsSubMute(int index) = 0;                            // 10
  virtual void SetChangeVolumeCallback(IChangeVolumeCallback* cb) = 0;  // 11
  virtual void Place12() = 0;
  virtual void Place13() = 0;
};

// The host's registry of plug-in objects.
struct IInterfaceRegistry {
  virtual void AddInterface(IInterface* object) = 0;  // 1
  virtual void Place2() = 0;
};

// The host's array of 32-bit signed integers.
struct IIntArray {
  virtual void Place1() = 0;
  virtual void Place2() = 0;
  virtual int GetSize() = 0;  // 3
  virtual void Place4() = 0;
  virtual int* GetPtr(int index) = 0;  // 5
  virtual void Place6() = 0;
  virtual void Alloc(const int* dims, int numDims) = 0;  // 7
  virtual void Place8() = 0;
};
