/*
 * A handler at the head of the vectored list picks out the two debug-print exceptions. It takes
 * length and address from their parameters and passes the text, the wide form through Utf8, to
 * Show, which reports it line by line. Other exceptions go on to the next handler.
 */
#include "PluginDebugOutput.h"

#include <windows.h>

#include <string>
#include <string_view>

#include "CrashGuard.h"
#include "Printable.h"
#include "Text.h"

namespace {

constexpr DWORD kDebugPrint = 0x40010006;      // DBG_PRINTEXCEPTION_C: length with its zero, text
constexpr DWORD kDebugPrintWide = 0x4001000A;  // DBG_PRINTEXCEPTION_WIDE_C: the same in UTF-16

void Show(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // "a\r\nb" shows as "a" and "b"; a newline at the end adds no empty line.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    SayDuringStep("the plug-in's debug output: " + Printable(line));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
}

LONG CALLBACK OnDebugPrint(EXCEPTION_POINTERS* pointers) {
  const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
  const bool wide = record.ExceptionCode == kDebugPrintWide;
  if ((!wide && record.ExceptionCode != kDebugPrint) || record.NumberParameters < 2) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  const auto length = static_cast<std::size_t>(record.ExceptionInformation[0]);
  const auto* text = reinterpret_cast<const void*>(record.ExceptionInformation[1]);
  // The length counts the closing zero: "hi" comes as 3 and 2 characters are shown. A length of 0
  // would wrap around in length - 1.
  if (text != nullptr && length > 0) {
    if (wide) {
      Show(Utf8(std::wstring_view(static_cast<const wchar_t*>(text), length - 1)));
    } else {
      Show(std::string_view(static_cast<const char*>(text), length - 1));
    }
  }
  return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

void ShowPluginDebugOutput() { AddVectoredExceptionHandler(1, &OnDebugPrint); }
