#pragma once
// The platform's 16-byte interface identifier: a 32-bit field and two 16-bit
// fields, each little-endian, then eight bytes in order. Always passed by
// pointer. On Windows it is the platform's own GUID.
#ifdef _WIN32
#include <guiddef.h>
#else
#include <cstdint>

struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
#endif
