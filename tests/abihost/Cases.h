#pragma once
// One function per case in Cases.def; each reports its failures.
#define CASE(name) void name();
#include "Cases.def"
#undef CASE
