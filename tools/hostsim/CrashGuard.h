#pragma once
// Faults in the plug-in, reported instead of taking hostsim down with the
// system's own crash report: one message on standard error, naming the
// scenario's line and command, the exception and where it happened, and then
// exit status kCrashStatus. Main thread only, but for the report itself.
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
