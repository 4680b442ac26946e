#pragma once
// Times loops of one case's iterations with QueryPerformanceCounter. Windows
// only; one thread.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "Session.h"

// Wall time per iteration, in nanoseconds, of iterations iterations of Case
// on the session's side and host.
template <class Case>
double NanosPerIteration(Session& session, long iterations) {
  session.Serve();
  const Side side = session.side;
  LARGE_INTEGER frequency, start, stop;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  for (long i = 0; i < iterations; ++i) Case::Run(side, session.host, static_cast<unsigned>(i));
  QueryPerformanceCounter(&stop);
  const double seconds = static_cast<double>(stop.QuadPart - start.QuadPart) / frequency.QuadPart;
  return seconds * 1e9 / static_cast<double>(iterations);
}

// The smallest power of two of iterations that lasts at least that long.
template <class Case>
long IterationsFor(Session& session, double seconds) {
  long iterations = 1;
  while (iterations < (1L << 30) &&
         NanosPerIteration<Case>(session, iterations) * iterations < seconds * 1e9) {
    iterations *= 2;
  }
  return iterations;
}
