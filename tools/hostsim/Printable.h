#pragma once
// Text from a user's files and command line made safe to print in a message.
#include <cstddef>
#include <string>
#include <string_view>

// Bytes outside printable ASCII shown as \xNN; when a limit is given, text
// longer than that many bytes is cut there and ends in "...".
std::string Printable(std::string_view text, std::size_t limit = std::string_view::npos);
