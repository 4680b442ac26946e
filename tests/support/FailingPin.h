#pragma once
// Makes the plug-in's pin of its own module fail on demand, and counts the
// pins asked for (native builds only). The test programs link with
// --wrap=GetModuleHandleExA, so every call of the code under test passes
// through here. The test's thread only.

// From now on, every pin asked for fails (true) or goes through (false).
void FailPins(bool fail);

// The calls that asked for a pin since the process started, and how many of
// them pinned.
struct PinCalls {
  int asked = 0;
  int pinned = 0;
};
PinCalls Pins();

// Makes pins fail for as long as it lives.
struct PinFailure {
  PinFailure() { FailPins(true); }
  ~PinFailure() { FailPins(false); }
};
