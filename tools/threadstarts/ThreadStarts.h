// Every Windows program of the project links ThreadStarts.cpp (see its
// CMakeLists.txt): the program's exit waits until every thread of the process
// has started, since Wine 8 ends a 32-bit process that exits while one of its
// threads is still starting with a segmentation fault of its own.
#pragma once

// [any-thread] Waits, at most five seconds, until every thread the system
// lists for the process has run its start. Runs by itself at a return from
// main or exit(); a program that ends itself another way (TerminateProcess,
// ExitProcess) calls it first.
void WaitForStartingThreads();
