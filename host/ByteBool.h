#pragma once
#include <cstdint>

// A bool as it crosses the host boundary: one byte, zero is false and any other
// value true. Never a C++ bool there, since the host may send any nonzero byte.
using ByteBool = std::uint8_t;
