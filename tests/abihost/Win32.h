/*
 * Declares by hand the layouts, constants and signatures the host shares with the system, so each
 * must match the system's binary interface exactly.
 */
#pragma once
// The few KERNEL32 and msvcrt functions the host uses, declared for a
// freestanding build against the system's import libraries (no Windows SDK,
// no Microsoft runtime).
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

extern "C" {

// The system fills this in, so field order and widths are fixed: in a 32-bit build information
// starts at byte 20 and the whole takes 80. Only its first numberParameters entries hold values.
struct ExceptionRecord {
  uint32_t code;
  uint32_t flags;
  ExceptionRecord* next;
  void* address;
  uint32_t numberParameters;
  uintptr_t information[15];
};
struct ExceptionPointers {
  ExceptionRecord* record;
  void* context;
};
using VectoredHandler = long(__stdcall*)(ExceptionPointers* info);

// Raised by OutputDebugStringA, with the text's length, terminator included, in information[0] and
// its address in information[1].
inline constexpr uint32_t kDbgPrintExceptionC = 0x40010006;
// Ends the search for a handler and resumes the thread; the 0 below passes the exception on to the
// next handler.
inline constexpr long kExceptionContinueExecution = -1;
inline constexpr long kExceptionContinueSearch = 0;
inline constexpr uint32_t kStdOutputHandle = static_cast<uint32_t>(-11);

inline constexpr uint32_t kHeapZeroMemory = 0x8;

__declspec(dllimport) void* __stdcall GetProcessHeap();
__declspec(dllimport) void* __stdcall HeapAlloc(void* heap, uint32_t flags, size_t size);
__declspec(dllimport) int __stdcall HeapFree(void* heap, uint32_t flags, void* block);
__declspec(dllimport) void* __stdcall LoadLibraryA(const char* path);
__declspec(dllimport) void* __stdcall GetModuleHandleA(const char* name);
__declspec(dllimport) void* __stdcall GetProcAddress(void* module, const char* name);
// A path that does not fit is cut and the answer equals size, so only a smaller, nonzero answer
// means a whole path.
__declspec(dllimport) uint32_t __stdcall GetModuleFileNameA(void* module, char* path, uint32_t size);
__declspec(dllimport) void* __stdcall AddVectoredExceptionHandler(uint32_t first, VectoredHandler handler);
__declspec(dllimport) void* __stdcall GetStdHandle(uint32_t which);
// written may be null only when overlapped is not.
__declspec(dllimport) int __stdcall WriteFile(void* file, const void* data, uint32_t size, uint32_t* written,
                                              void* overlapped);
[[noreturn]] __declspec(dllimport) void __stdcall ExitProcess(uint32_t status);

// With wildcards 0, an argument such as *.dll stays as typed.
__declspec(dllimport) int __cdecl __getmainargs(int* argc, char*** argv, char*** env, int wildcards,
                                                int* startupInfo);
__declspec(dllimport) int __cdecl _snprintf(char* buffer, size_t size, const char* format, ...);
__declspec(dllimport) int __cdecl _vsnprintf(char* buffer, size_t size, const char* format, va_list args);
__declspec(dllimport) int __cdecl memcmp(const void* a, const void* b, size_t size);
__declspec(dllimport) int __cdecl strcmp(const char* a, const char* b);
__declspec(dllimport) size_t __cdecl strlen(const char* text);
__declspec(dllimport) char* __cdecl strrchr(const char* text, int c);
}
