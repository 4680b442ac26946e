/*
 * Makes one call into the plug-in through the assembly thunk and reports each breach of the
 * calling convention under the caller's label. CallCdecl and CallPlace fill an AbiCall, Run seeds
 * the saved registers, makes the call and compares what came back, and eax is returned untouched,
 * garbage above al included.
 */
#include "AbiCall.h"

#include "Report.h"

namespace {
constexpr uint32_t kDirectionFlag = 0x400;

// Distinct values in the callee-saved registers, so that one that comes back
// changed, or swapped with another, shows.
void Seed(AbiCall& call) {
  call.ebxIn = 0xEB0EB001;
  call.esiIn = 0x51051002;
  call.ediIn = 0xD10D1003;
  call.ebpIn = 0xBB0BB004;
}

void Run(const char* what, AbiCall& call, uint32_t calleePops) {
  Seed(call);
  AbiCallRun(&call);
  const struct {
    const char* name;
    uint32_t in, out;
  } saved[] = {{"ebx", call.ebxIn, call.ebxOut},
               {"esi", call.esiIn, call.esiOut},
               {"edi", call.ediIn, call.ediOut},
               {"ebp", call.ebpIn, call.ebpOut}};
  for (const auto& reg : saved) {
    if (reg.in != reg.out) Fail("%s changed %s from %08X to %08X", what, reg.name, reg.in, reg.out);
  }
  // espAtCall is taken with the arguments already pushed, so a cdecl callee gives 0 and a thiscall
  // one with two arguments gives 8. The signed type lets a stack left lower show as a negative
  // count.
  const int32_t popped = static_cast<int32_t>(call.espAfter - call.espAtCall);
  if (popped != static_cast<int32_t>(calleePops)) {
    Fail("%s popped %d bytes of arguments; the convention has it pop %u", what, popped, calleePops);
  }
  if (call.eflags & kDirectionFlag) Fail("%s returned with the direction flag set", what);
}
}  // namespace

uint32_t CallCdecl(const char* what, const void* function, uint32_t argument) {
  AbiCall call = {};
  call.target = function;
  call.argc = 1;
  call.args[0] = argument;
  Run(what, call, 0);
  return call.eax;
}

uint32_t CallPlace(const char* what, void* object, unsigned place, unsigned argc, uint32_t first,
                   uint32_t second) {
  AbiCall call = {};
  // The object's first word points to its vtable; places count from 1, so place 1 is entry 0.
  call.target = (*static_cast<void* const* const*>(object))[place - 1];
  call.self = object;
  call.argc = argc;
  call.args[0] = first;
  call.args[1] = second;
  Run(what, call, 4 * argc);
  return call.eax;
}
