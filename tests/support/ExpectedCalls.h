#pragma once
// What the plug-in asks of the fake host, as the host's log spells it
// (support/FakeHost.h), written from the order of the host's contract. Where
// an order is the plug-in's own choice it says so.
#include <string>
#include <vector>

#include "support/FakeHost.h"

// A call with its index, e.g. "array.GetPtr(2)". Appended piece by piece:
// GCC 12 warns wrongly of overlapping copies in "..." + std::string.
inline std::string Call(const char* name, std::size_t index) {
  std::string call = name;
  call += '(';
  call += std::to_string(index);
  call += ')';
  return call;
}

// The lookup: the entry asked for the host's root interface.
inline CallLog LookupCalls() { return {"entry(IHostInterface)"}; }

// The lookup, then both interfaces asked for before either is checked (the
// plug-in's choice: the host hears the same two questions whatever it
// answers).
inline CallLog InterfaceCalls() {
  CallLog calls = LookupCalls();
  calls.push_back("host.FindInterface(IVolumeControl)");
  calls.push_back("host.FindInterface(IInterfaceRegistry)");
  return calls;
}

// Init's calls on a host with these channels: the count, the array sized,
// the table handed over twice, then for each channel its element, its level
// and its mute flags, the second asked only when the first is false.
inline CallLog InitCalls(const std::vector<FakeChannel>& channels) {
  CallLog calls = InterfaceCalls();
  calls.push_back("volume.GetVolumeCount");
  std::string alloc = "array.Alloc(";
  alloc += std::to_string(channels.size());
  alloc += ",1)";
  calls.push_back(alloc);
  calls.push_back("registry.AddInterface");
  calls.push_back("volume.SetChangeVolumeCallback");
  for (std::size_t i = 0; i < channels.size(); ++i) {
    calls.push_back(Call("array.GetPtr", i));
    calls.push_back(Call("volume.GetVolume", i));
    calls.push_back(Call("volume.IsMute", i));
    if (channels[i].mute == 0) calls.push_back(Call("volume.IsSubMute", i));
  }
  return calls;
}

// Check's copy of `elements` elements: the array's size asked before each
// element and once after the last. An array larger than the table gets only
// the table's channels, and the same calls: the plug-in's choice.
inline CallLog CopyCalls(std::size_t elements) {
  CallLog calls;
  for (std::size_t i = 0; i < elements; ++i) {
    calls.push_back("array.GetSize");
    calls.push_back(Call("array.GetPtr", i));
  }
  calls.push_back("array.GetSize");
  return calls;
}
