#pragma once
// What the plug-in writes to the debugger output (OutputDebugStringA or W),
// shown on standard error as it happens, one line each, marked as the
// plug-in's and naming the step: "hostsim: FILE: line 2: init: the plug-in's
// debug output: TEXT", bytes that are not printable ASCII as \xNN.
// [main thread, before the plug-in loads] Installs a vectored exception
// handler for the exceptions through which the system hands the text to a
// debugger, and takes them as a debugger would.
void ShowPluginDebugOutput();
