#pragma once
#include "host/IHostInterface.h"

// [init-thread] Finds the already-loaded host library "Kestrune" and asks its
// "GetInterface" entry for the host interface. Null on failure, after one
// message on the debug output naming the failed step. The result is owned by
// the host.
IHostInterface* GetOrvoIF();
