#pragma once
// Which table Check reads. From the handover (after the host's array is sized)
// to the end of the fill, Check reads a stand-in instead and answers false, so
// a partly filled table is never delivered; a Check made then has the filled
// table delivered by the first Check after the fill. Fills overlap when Init
// is called from inside the host's calls during another Init, or on two
// threads at once: while any of them is open Check reads a stand-in, and the
// last to end publishes the table of the fill that began last.
#include "host/Threads.h"
#include "level/VolChange.h"

// [any-thread] The table Check reads: null before the first Init, the latest
// table Init made once it is filled, or a stand-in while Init fills one.
// Tables are never destroyed; earlier ones stay alive for whatever the host
// still holds.
extern VolChange* g_pVolChange;

// [init-thread] From here to the matching EndFill, Check sees no table.
// pTable, owned by the plug-in, becomes the table of the fill that began last.
// A stand-in that a Check already noted stays noted.
void BeginFill(VolChange* pTable) noexcept;

// [init-thread] Ends the fill begun last on this thread. When no other fill is
// open, publishes the table of the fill that began last, with its flag raised
// first when a Check noted any of the fills.
void EndFill() noexcept;

// [any-thread] For Check, on a table whose flag it found raised: the table to
// copy, or null when Check is to answer false because a fill is under way
// (then noted for EndFill). The stand-in's flag is raised for good, so a
// Check during a fill always gets here; once noted, later Checks stop at the
// flag of a second stand-in, lowered for good. *pOwed is set when a fill
// ended since Check read the stand-in: that Check began during the fill, so it
// delivers the filled table whatever its flag says.
VolChange* TableToCopy(VolChange* pSeen, bool* pOwed) noexcept;
