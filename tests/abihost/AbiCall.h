#pragma once
// Calls into the plug-in through an assembly thunk that checks what the
// Microsoft convention promises the caller: ebx, esi, edi and ebp come back
// unchanged, the direction flag is clear, and the stack pointer comes back
// where the convention puts it (cdecl: the caller pops the arguments;
// thiscall: this in ecx and the callee pops them). The thunk enters the
// callee with the stack aligned to 4 bytes only, as the convention allows.
//
// Not re-entrant: one call through the thunk at a time, from the case's
// thread.
#include <stddef.h>
#include <stdint.h>

// One call, as the thunk reads and fills it. The layout is shared with
// AbiCall.S.
struct AbiCall {
  const void* target;  // the function called
  void* self;          // loaded into ecx
  uint32_t argc;       // stack arguments, at most 4
  uint32_t args[4];
  uint32_t ebxIn, esiIn, ediIn, ebpIn;      // loaded before the call
  uint32_t eax;                             // filled: the result register
  uint32_t ebxOut, esiOut, ediOut, ebpOut;  // filled
  uint32_t espAtCall;                       // filled: with the arguments pushed
  uint32_t espAfter;                        // filled: when the callee returned
  uint32_t eflags;                          // filled
};
static_assert(offsetof(AbiCall, ebxIn) == 28 && offsetof(AbiCall, eax) == 44 &&
                  offsetof(AbiCall, eflags) == 72,
              "the layout AbiCall.S reads and writes");

extern "C" void __cdecl AbiCallRun(AbiCall* call);

// A cdecl function of one argument; the result register as it came back.
uint32_t CallCdecl(const char* what, const void* function, uint32_t argument);

// Operation `place` (counted from 1) of the object's vtable, thiscall, with
// up to two arguments; the result register as it came back.
uint32_t CallPlace(const char* what, void* object, unsigned place, unsigned argc, uint32_t first = 0,
                   uint32_t second = 0);
