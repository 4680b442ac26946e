#pragma once
// Conversions between the UTF-8 that hostsim keeps its text in and the UTF-16
// of Windows' wide-character functions.
#include <string>
#include <string_view>

std::string Utf8(std::wstring_view text);
std::wstring Wide(std::string_view text);
