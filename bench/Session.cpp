#include "Session.h"

#include <cstdlib>

Session::Session(const Side& s, int channels, Muting muting, bool withTable)
    : side(s), host(channels, muting) {
  Serve();
  if (withTable) side.init(&host.array);
}

Session::~Session() {
  if (host.registry.latest != nullptr) FreeLatestTable(host);
  LeanHostServe(nullptr);
}

void Session::Serve() { LeanHostServe(&host); }

// Release frees the levels. The object itself came from malloc in its module,
// and its address is that of the callback it handed over (its first base);
// the program and both modules share one C runtime heap (libc natively,
// msvcrt.dll on Windows), so it goes back with free.
void FreeLatestTable(LeanHost& host) {
  host.registry.latest->Release();
  std::free(host.volume.callback);
  host.registry.latest = nullptr;
  host.volume.callback = nullptr;
}
