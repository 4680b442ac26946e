// The libFuzzer entry: each input is one session with a host that misbehaves
// as the input's bytes choose (see Session.h).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

#include "Session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  Session session(input);
  session.Run();
  return 0;
}
