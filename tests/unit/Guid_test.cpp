// The identifiers against their textual form: the bytes the host compares.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>

#include "host/IHostInterface.h"
#include "host/IInterfaceRegistry.h"
#include "host/IVolumeControl.h"

namespace {

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" as the 16 bytes of a GUID in memory:
// the first three groups little-endian, the last eight bytes in order.
std::array<unsigned char, 16> Bytes(const char* text) {
  unsigned a, b, c, d[8];
  // Eleven conversions are three groups plus eight single bytes. The widths split the last two
  // groups into pairs of digits, and a text with a malformed group yields a smaller count and
  // fails here.
  EXPECT_EQ(11, std::sscanf(text, "{%8x-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x}", &a, &b, &c, &d[0], &d[1], &d[2],
                            &d[3], &d[4], &d[5], &d[6], &d[7]));
  // Each cast keeps the lowest byte, so the shifts lay a group out from its low end: B995A758
  // becomes 58 A7 95 B9. The bytes in d go in unshifted, so 9F17 stays 9F 17.
  return {static_cast<unsigned char>(a),       static_cast<unsigned char>(a >> 8),
          static_cast<unsigned char>(a >> 16), static_cast<unsigned char>(a >> 24),
          static_cast<unsigned char>(b),       static_cast<unsigned char>(b >> 8),
          static_cast<unsigned char>(c),       static_cast<unsigned char>(c >> 8),
          static_cast<unsigned char>(d[0]),    static_cast<unsigned char>(d[1]),
          static_cast<unsigned char>(d[2]),    static_cast<unsigned char>(d[3]),
          static_cast<unsigned char>(d[4]),    static_cast<unsigned char>(d[5]),
          static_cast<unsigned char>(d[6]),    static_cast<unsigned char>(d[7])};
}

TEST(Identifiers, HoldTheHostsValuesByteForByte) {
  // The comparison below reads 16 bytes from each identifier, which is only valid while a GUID has
  // exactly that size.
  static_assert(sizeof(GUID) == 16);
  const struct {
    // A reference, so that the comparison reads the identifier object itself.
    const GUID& iid;
    const char* text;
  } cases[] = {
      {IID_IHostInterface, "{B995A758-BFB0-4F7A-9F17-D23A0FB48A08}"},
      {IID_IVolumeControl, "{38F0978D-62DC-4B6C-B4F1-0740BDB867C6}"},
      {IID_IInterfaceRegistry, "{CE3D9012-0362-450C-8E04-BC9990DD5069}"},
  };
  for (const auto& c : cases) {
    const auto expected = Bytes(c.text);
    EXPECT_EQ(0, std::memcmp(&c.iid, expected.data(), 16)) << c.text;
  }
}

}  // namespace
