#pragma once
#include "host/IHostInterface.h"
#include "host/Threads.h"

// [init-thread] Finds the already-loaded host library "Kestrune" and asks its
// "GetInterface" entry for the host interface. Null on failure, after one
// message on the debug output naming the failed step. The result is owned by
// the host. Its name, and those of its locals hDLL, CreateInterface and
// pGuid, are fixed by the messages, which print them.
IHostInterface* GetOrvoIF();
