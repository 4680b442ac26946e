/*
 * Holds the single global hook for the sync points; null means no test is listening.
 */
#include "level/SyncPoint.h"

void (*g_pSyncPointHook)(SyncPoint point) = nullptr;
