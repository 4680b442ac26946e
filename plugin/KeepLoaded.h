#pragma once
#include "host/Threads.h"

// [init-thread] Keeps the plug-in's module loaded to the end of the process,
// from the first call on: the tables handed to the host point into its code,
// and the host may unload the plug-in while it still holds them. Later calls
// do nothing once the module is pinned; after a pin the system refused, the
// next call tries again.
void KeepLoaded() noexcept;
