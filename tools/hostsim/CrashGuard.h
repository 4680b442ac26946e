#pragma once
// Faults in the plug-in, reported instead of taking hostsim down with the
// system's own crash report: one message on standard error, naming the
// scenario's line and command, the exception and where it happened, and then
// exit status kCrashStatus. The same for every other way a call into the
// plug-in can end the run (EndRun): it ended the process itself, or did not
// return in time. Main thread only, but for the reports themselves.
#include <functional>
#include <string>

#include "ExitStatus.h"

// Reports faults that no guarded call catches (on threads of the plug-in's
// own, say) the same way. prefix starts every report: "hostsim: FILE: ".
void InstallCrashReport(const std::string& prefix);

// Runs call with a structured exception handler of its own on the thread's
// chain, so that a fault the plug-in does not handle itself ends hostsim
// with a report that where ("line 3: check") names. Faults the plug-in
// catches itself never reach it. where must live until the call returns.
void RunGuarded(const std::string& where, const std::function<void()>& call);

// Ends the run at once with status: the output so far, then one message,
// "hostsim: FILE: line 3: check: " and what. From any thread; nothing of the
// plug-in runs afterwards.
[[noreturn]] void EndRun(int status, const std::string& what);

// Writes one line "hostsim: FILE: line 3: check: " and what on standard
// error, after the output so far, and goes on. From the main thread while it
// calls into the plug-in, or from a thread of the plug-in's own.
void SayDuringStep(const std::string& what);

// Ends the run with kTimeoutStatus when a call into the plug-in has not
// returned after seconds (none when 0), from a thread of hostsim's own.
void WatchCalls(unsigned seconds);
