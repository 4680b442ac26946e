#pragma once
// The messages written to the debugger output, as a debugger receives them:
// a vectored handler takes each DBG_PRINTEXCEPTION_C (its length with the
// terminating zero, then the bytes) and continues, as a debugger does.
// Installed once per process, before the plug-in is loaded.

void CaptureDebugMessages();

// What was written since the last Clear: every message's bytes, without its
// terminating zero, one after the other.
const char* DebugBytes();
unsigned DebugLength();
int DebugMessageCount();
void ClearDebugMessages();
