// A report from another host thread while Init's fill, on the real DLL,
// waits for the host to answer a mute question. Reporters against a poller
// (tests/stress/ConcurrentReports_test.cpp) and the races only the processor
// makes (tests/stress/Races_test.cpp) are compiled into this program too.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "support/FlagReportCases.h"
#include "support/PluginFixture.h"

namespace {

using Threads = PluginTest;

// A host thread that sends one report when the fill's host thread asks it to,
// and says when it is done: the fill's thread waits inside IsMute or
// IsSubMute meanwhile.
struct FlagReporter {
  const FlagReportCase* pCase = nullptr;
  IChangeVolumeCallback* callback = nullptr;
  HANDLE hGo = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE hDone = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  ~FlagReporter() {
    CloseHandle(hGo);
    CloseHandle(hDone);
  }
};

// [any-thread] One report, when told.
DWORD WINAPI RunFlagReporter(void* arg) {
  FlagReporter& r = *static_cast<FlagReporter*>(arg);
  if (WaitForSingleObject(r.hGo, 10000) != WAIT_OBJECT_0) return 1;  // never asked
  SendReport(*r.pCase, r.callback);
  SetEvent(r.hDone);
  return 0;
}

TEST_F(Threads, AReportFromAnotherThreadWhileTheFillAsksTheFlagsIsKept) {
  for (const FlagReportCase& c : kFlagReportCases) {
    SCOPED_TRACE(c.name);
    FlagReporter reporter;
    reporter.pCase = &c;
    HANDLE hThread = CreateThread(nullptr, 0, RunFlagReporter, &reporter, 0, nullptr);
    DuringFlagQuestion(host, c, [&] {
      reporter.callback = host.volume.callback;
      SetEvent(reporter.hGo);
      ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(reporter.hDone, 10000));
    });
    host.volume.SetChannels(FlagReportChannels());
    plugin.Init(&array);
    WaitForSingleObject(hThread, INFINITE);
    CloseHandle(hThread);
    EXPECT_EQ(1, plugin.Check(&array));
    EXPECT_EQ(Delivered(c), array.values);
  }
}

}  // namespace
