// The host lookup on its own, where it finds the host: no message, and the
// entry asked once for the host's root interface. Its failures, through Init,
// are in tests/behaviour/Lookup_test.cpp.
#include "plugin/GetOrvoIF.h"

#include <gtest/gtest.h>

#include "hostlib/HostLibrary.h"
#include "support/DebugCapture.h"
#include "support/ExpectedCalls.h"
#include "support/FakeHost.h"

namespace {

TEST(HostLookupFound, FindsTheHostQuietly) {
  HostLibrary library;
  FakeHost host;
  host.Install();
  library.Install(&FakeHost::Entry);
  DebugCapture output;
  EXPECT_EQ(static_cast<IHostInterface*>(&host), GetOrvoIF());
  EXPECT_EQ("", output.Bytes());
  EXPECT_EQ(LookupCalls(), host.log);
}

}  // namespace
