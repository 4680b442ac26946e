/*
 * Cuts first and escapes afterwards, so limit counts input bytes: with 2, "a\nb" becomes
 * "a\x0A...".
 */
#include "Printable.h"

#include <cstdio>

std::string Printable(std::string_view text, std::size_t limit) {
  const bool cut = text.size() > limit;
  if (cut) text = text.substr(0, limit);
  std::string shown;
  for (const char c : text) {
    // Without the cast, a negative char would format as more than two digits.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += c;
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    }
  }
  return cut ? shown + "..." : shown;
}
