#pragma once
// Seams at the places where a change report and a Check, or two fills, are
// ordered against each other, so that a test can make the competing call at
// exactly that moment. Only test builds define FADEWATCH_SYNC_POINTS;
// everywhere else, the DLL and the benchmarks included, a sync point
// compiles to nothing.
#ifdef FADEWATCH_SYNC_POINTS

enum class SyncPoint {
  LevelRead,          // a report, or the fill's mute mark, has read a level and not yet written it
  ReportStored,       // a report has stored its level and not yet raised the flag
  CheckLowered,       // Check has lowered the flag and not yet copied a level
  FillCounted,        // Init's fill has counted itself open and not yet named its table
  FillsClosed,        // the last open fill has ended and read the table Check reads, not yet replaced it
  CheckFoundFilling,  // Check has read the fill's stand-in and not yet noted it
};

// Set and cleared by the test thread; when set, called at each sync point on
// the thread that reaches it.
extern void (*g_pSyncPointHook)(SyncPoint point);

#define FADEWATCH_SYNC_POINT(point)                           \
  do {                                                        \
    if (g_pSyncPointHook != nullptr) g_pSyncPointHook(point); \
  } while (false)

#else
#define FADEWATCH_SYNC_POINT(point) static_cast<void>(0)
#endif
