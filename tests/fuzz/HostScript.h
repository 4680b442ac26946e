#pragma once
// What the fuzzer's host does, as both sides of the check know it: the host
// that plays it (FuzzHost) and the model that predicts the plug-in from it
// (LevelModel). Plain data only, written apart from the plug-in's headers.
// One thread only: the fuzzer's.
#include <cstdint>
#include <optional>

// The host's calls that the plug-in makes, in the order they are numbered
// for the input's bytes: the first seven are those from inside which the
// host may call back into the plug-in with a report or a Release (see
// kCallsBackDuringInit for a Check or a second Init).
enum class HostCall {
  AddInterface,
  SetChangeVolumeCallback,
  GetPtr,
  GetVolume,
  IsMute,
  IsSubMute,
  GetSize,
  Entry,              // the host library's "GetInterface"
  FindVolumeControl,  // FindInterface, asked for the volume control
  FindRegistry,       // FindInterface, asked for the registry
  GetVolumeCount,
  Alloc,
};

// Init's calls from inside which the host may also call Check, or Init once
// more, in the order they are numbered for the input's bytes.
constexpr HostCall kCallsBackDuringInit[] = {
    HostCall::FindVolumeControl,
    HostCall::FindRegistry,
    HostCall::GetVolumeCount,
    HostCall::Alloc,
    HostCall::AddInterface,
    HostCall::SetChangeVolumeCallback,
    HostCall::GetPtr,
    HostCall::GetVolume,
    HostCall::IsMute,
    HostCall::IsSubMute,
};

// Whether Init has handed its table to the host by the time of this call of
// Init's: from AddInterface on.
constexpr bool AfterHandover(HostCall call) {
  return call == HostCall::AddInterface || call == HostCall::SetChangeVolumeCallback ||
         call == HostCall::GetPtr || call == HostCall::GetVolume || call == HostCall::IsMute ||
         call == HostCall::IsSubMute;
}

// The calls about one channel, or one element of the array.
constexpr bool AboutChannel(HostCall call) {
  return call == HostCall::GetPtr || call == HostCall::GetVolume || call == HostCall::IsMute ||
         call == HostCall::IsSubMute;
}

// The host's answers about one channel.
struct HostChannel {
  int level = 0;
  std::uint8_t mute = 0;     // first mute flag: any nonzero byte is true
  std::uint8_t subMute = 0;  // second mute flag: likewise
};

// Element i of a freshly sized array, before anyone writes to it: a value no
// level is likely to have, different for each element.
constexpr int LeftoverElement(int i) { return 0x5A5A0000 ^ i; }

// With hole above zero, every hole-th element is one whose GetPtr answers null.
constexpr bool HiddenElement(int hole, int i) { return hole > 0 && i % hole == hole - 1; }

// Seen::latest while Init fills a table: the latest pointer then names a
// stand-in that is no table of the host's.
constexpr long kFillUnderway = -2;

// What the host sees as a call reaches it, before it does anything of its
// own inside the call. Tables are counted in the order Init handed them to
// the host (its AddInterface).
struct Seen {
  HostCall call;
  long at;  // the channel or element; for GetSize the how-manyth of the array's life; for Alloc the count
  long latest = -1;             // the table the plug-in's latest pointer names; -1 for none; kFillUnderway
  bool changed = false;         // that table's change flag, or the stand-in's; false for none
  std::optional<int> level;     // calls about a channel: that table's signed level there, while it has one
  long filling = -1;            // the table the innermost Init under way handed over; -1 for none yet
  bool fillingChanged = false;  // that table's change flag
  std::optional<int>
      fillingLevel;            // calls about a channel: that table's signed level there, while it has one
  std::optional<int> element;  // calls about a channel: the element there of the array of the innermost Init
                               // or Check under way
  bool operator==(const Seen&) const = default;
};
