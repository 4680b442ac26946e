#pragma once
// How the run ended, told to wine-run in the file that WINE_RUN_STATUS names
// (a Windows path): "running" from the start, then "exit N" or
// "interrupted". wine-run then knows a run that ended without its last word
// (its Wine server gone, a signal that Wine turned into an end of the
// process) from one that ended as hostsim said. Nothing without the
// variable. The file is opened once, at the start, and kept open to the end
// of the process.

// [main-thread] Opens the file and writes "running". Before anything else.
void StartRunStatus();

// [any-thread] The last word, "exit N", just before the process ends with N.
void TellExit(int status);

// [main-thread] Ctrl-C, Ctrl-Break and an interrupt that Wine turns into one
// end the run with kInterruptedStatus: "interrupted" in the file, and
// without wine-run, which says it itself, "hostsim: interrupted" on
// standard error. The lines played so far are out already when standard
// output is a pipe or a terminal; to a file, what hostsim still buffers is
// lost.
void CatchInterrupts();
