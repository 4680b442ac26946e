#pragma once
// One side at work on a lean host of its own. Several sessions may be alive
// at once (the plug-in's and the baseline's); Serve picks the one the host
// library hands out. One thread: the benchmark's.
#include "LeanHost.h"
#include "Side.h"

class Session {
public:
  // A host of that many channels, muted as muting says, served; with a table
  // made by the side's Init when withTable.
  Session(const Side& side, int channels, Muting muting, bool withTable);
  // Frees the table the host holds last, if any, and serves no host.
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void Serve();

  const Side side;
  LeanHost host;
};

// Frees the table the host was handed last, as both sides allocate it, and
// forgets it. Neither side ever frees a table of its own; a benchmark that
// makes one per iteration frees it this way on both sides alike.
void FreeLatestTable(LeanHost& host);
