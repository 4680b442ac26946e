#pragma once
// Where hostsim finds the plug-in DLL when it is given none: relative to its
// own folder, so that a moved or copied build still finds it.
#include <string>
#include <vector>

// The places looked at, in order, as Windows paths in UTF-8: dist\Fadewatch.dll as
// the build placed it from hostsim.exe's folder (when the build writes
// dist\), then Fadewatch.dll beside hostsim.exe.
std::vector<std::string> DefaultDllCandidates();
