#pragma once
// Ends the run on a difference between the plug-in and what
// it should have done: libFuzzer then keeps the input that led there. One
// thread only: the fuzzer's.
#include <cstdio>
#include <cstdlib>
#include <string>

[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "fadewatch_fuzz: %s\n", what.c_str());
  std::abort();
}

inline void Expect(bool holds, const char* what) {
  if (!holds) Fail(what);
}
