/*
 * Converts between UTF-8 and UTF-16 in two passes: the first only measures, the second fills a
 * string of that size.
 */
#include "Text.h"

#include <windows.h>

std::string Utf8(std::wstring_view text) {
  if (text.empty()) return "";
  const int size = static_cast<int>(text.size());
  // The size is passed, so no terminator is counted: U+00E9 alone gives length 2.
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string converted(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, converted.data(), length, nullptr, nullptr);
  return converted;
}

std::wstring Wide(std::string_view text) {
  // Windows rejects a zero-length input, so empty text returns early.
  if (text.empty()) return L"";
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring converted(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, converted.data(), length);
  return converted;
}
