#pragma once
#include "level/VolChange.h"

// A new level table for count channels (count >= 0): its levels zeroed, its
// flag lowered. Null when either allocation fails, with nothing left allocated.
// Never throws. The caller owns the table, which is never destroyed.
VolChange* NewTable(int count) noexcept;
