#pragma once
#include "level/Threads.h"
// Which table Check reads: g_pVolChange, the latest table Init made, once Init
// has filled it. While Init hands a new table over and fills it, Check reads
// a stand-in instead and answers false, so a partly filled table is never
// delivered; a Check made then has the filled table delivered by the first
// Check after the fill. Every step is one compare-and-swap of g_pVolChange.
#include "level/VolChange.h"

// [init-thread] From here to EndFill, Check sees no table. Kept so when a
// Check already saw a fill under way (Init called again from inside the
// host's calls during another Init's fill).
void BeginFill() noexcept;

// [init-thread] Makes pTable, filled, the one Check reads, with its flag
// raised first when a Check saw the fill under way. A table that another
// Init made and published meanwhile stays the one Check reads.
void EndFill(VolChange* pTable) noexcept;

// [any-thread] For Check, on a table whose flag it found raised: the
// table to copy, or null when Check is to answer false because a fill is
// under way (noted, for EndFill). The stand-in's flag is raised for good, so
// a Check during a fill always gets here; once noted, later Checks stop at
// the flag of a second stand-in, lowered for good.
VolChange* TableToCopy(VolChange* pSeen) noexcept;
