#pragma once
// One side of a comparison, the plug-in or its baseline, as the host reaches
// it: plain functions found by name (exported functions on Windows), so no call
// is inlined into the benchmark.
#include "host/IIntArray.h"

struct Side {
  void (*init)(IIntArray* array);
  bool (*idle)(IIntArray* array);     // the answer when nothing changed
  bool (*changed)(IIntArray* array);  // the answer after a change
};
