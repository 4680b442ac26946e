// The host lookup's three failures: exactly one message each, byte for byte,
// and nothing asked of the host past the failed step.
#include "plugin/GetOrvoIF.h"

#include <gtest/gtest.h>

#include "plugin/exports.h"
#include "support/DebugCapture.h"
#include "support/FakeHost.h"
#include "support/HostLibrary.h"

namespace {

// Init after a failed lookup leaves everything as it was.
void ExpectInitChangesNothing(FakeHost& host) {
  FakeIntArray array(&host.log, {1, 2});
  g_pVolChange = nullptr;
  Init(&array);
  EXPECT_EQ(nullptr, g_pVolChange);
  EXPECT_EQ((std::vector<int>{1, 2}), array.values);
}

TEST(HostLookup, WithoutTheLibraryWritesTheFirstMessage) {
  FakeHost host;
  host.Install();
  DebugCapture output;
  EXPECT_EQ(nullptr, GetOrvoIF());
  EXPECT_EQ(
      "\x81\xA1"
      "ERROR - hDLL==NULL - GetOrvoIF GetModuleHandle\n",
      output.Bytes());
  EXPECT_TRUE(host.log.empty());
  ExpectInitChangesNothing(host);
  EXPECT_TRUE(host.log.empty()) << "neither GetInterface nor any interface is asked";
}

TEST(HostLookup, WithoutTheEntryWritesTheSecondMessage) {
  HostLibrary library(HostLibrary::Kind::WithoutEntry);
  ASSERT_TRUE(library.loaded());
  FakeHost host;
  host.Install();
  library.Install(&FakeHost::Entry);
  DebugCapture output;
  EXPECT_EQ(nullptr, GetOrvoIF());
  EXPECT_EQ(
      "\x81\xA1"
      "ERROR - CreateInterface==NULL - GetOrvoIF GetProcAddress\n",
      output.Bytes());
  ExpectInitChangesNothing(host);
  EXPECT_TRUE(host.log.empty()) << "no entry is called";
}

TEST(HostLookup, WhenTheEntryAnswersNullWritesTheThirdMessage) {
  HostLibrary library;
  ASSERT_TRUE(library.loaded());
  FakeHost host;
  host.entryAnswers = false;
  host.Install();
  library.Install(&FakeHost::Entry);
  DebugCapture output;
  EXPECT_EQ(nullptr, GetOrvoIF());
  EXPECT_EQ(
      "\x81\xA1"
      "ERROR - pGuid==NULL - GetOrvoIF CreateInterface\n",
      output.Bytes());
  ASSERT_EQ(1u, host.entryCalls.size());
  EXPECT_TRUE(SameGuid(IID_IHostInterface, host.entryCalls[0]));
  EXPECT_EQ(CallLog{"entry(IHostInterface)"}, host.log);
}

TEST(HostLookup, FindsTheHostQuietly) {
  HostLibrary library;
  FakeHost host;
  host.Install();
  library.Install(&FakeHost::Entry);
  DebugCapture output;
  EXPECT_EQ(static_cast<IHostInterface*>(&host), GetOrvoIF());
  EXPECT_EQ("", output.Bytes());
}

}  // namespace
