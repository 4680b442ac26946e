#pragma once
// A host whose FindInterface gives null for one or both of the interfaces Init
// needs, and the one message Init then writes to the debug output.
struct MissingInterfaceCase {
  bool giveVolume;
  bool giveRegistry;
  const char* message;
};

inline constexpr MissingInterfaceCase kMissingInterfaceCases[] = {
    {false, true,
     "\x81\xA1"
     "ERROR - pVolumeControl==NULL - Init FindInterface\n"},
    {true, false,
     "\x81\xA1"
     "ERROR - pRegistry==NULL - Init FindInterface\n"},
    {false, false,
     "\x81\xA1"
     "ERROR - pVolumeControl==NULL - Init FindInterface\n"},
};
