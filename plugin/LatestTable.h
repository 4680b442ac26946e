#pragma once
// Which table Check reads: g_pVolChange, the latest table Init made, once Init
// has filled it. From the handover (after the host's array is sized) to the
// end of the fill, Check reads a stand-in instead and answers false, so a
// partly filled table is never delivered; a Check made then has the filled
// table delivered by the first Check after the fill. Of fills that overlap
// (an Init from inside the host's calls during another, or Inits on two
// threads at once), the one that began last publishes its table.
#include "host/Threads.h"
#include "level/VolChange.h"

// [any-thread] The table Check reads: null before the first Init, the latest
// table Init made once it is filled, or a stand-in while Init fills one.
// Tables are never destroyed; earlier ones stay alive for whatever the host
// still holds.
extern VolChange* g_pVolChange;

// [init-thread] From here to EndFill, Check sees no table. A stand-in that a
// Check already noted stays noted, for the fill that begins here. The
// result is this fill's ticket, for EndFill.
unsigned BeginFill() noexcept;

// [init-thread] Makes pTable, filled, the one Check reads, unless a later
// fill has begun since ticket's. Its flag is raised first when a Check may
// have answered for the fill: when a Check noted the stand-in, or when
// another fill's table was published meanwhile.
void EndFill(VolChange* pTable, unsigned ticket) noexcept;

// [any-thread] For Check, on a table whose flag it found raised: the table
// to copy, or null when Check is to answer false because a fill is under way
// (then noted for EndFill). The stand-in's flag is raised for good, so a
// Check during a fill always gets here; once noted, later Checks stop at the
// flag of a second stand-in, lowered for good.
VolChange* TableToCopy(VolChange* pSeen) noexcept;
