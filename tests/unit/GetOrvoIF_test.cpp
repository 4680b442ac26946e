// The host lookup: each of its three failures writes exactly its one message,
// byte for byte, asks nothing of the host past the failed step, and leaves
// Init changing nothing.
#include "plugin/GetOrvoIF.h"

#include <gtest/gtest.h>

#include <memory>

#include "plugin/exports.h"
#include "support/DebugCapture.h"
#include "support/FakeHost.h"
#include "support/HostLibrary.h"

namespace {

enum class Library { None, WithoutEntry, WithEntry };

struct LookupCase {
  const char* name;
  Library library;
  bool entryAnswers;
  const char* message;
  CallLog calls;  // what the lookup asked of the host
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class HostLookup : public testing::TestWithParam<LookupCase> {
protected:
  HostLookup() {
    const LookupCase& c = GetParam();
    if (c.library != Library::None) {
      library = std::make_unique<HostLibrary>(
          c.library == Library::WithEntry ? HostLibrary::Kind::WithEntry : HostLibrary::Kind::WithoutEntry);
      library->Install(&FakeHost::Entry);
    }
    host.entryAnswers = c.entryAnswers;
    host.Install();
  }
  std::unique_ptr<HostLibrary> library;
  FakeHost host;
};

TEST_P(HostLookup, WritesOneMessageAndAsksNothingFurther) {
  const LookupCase& c = GetParam();
  if (library) {
    ASSERT_TRUE(library->loaded());
  }
  {
    DebugCapture output;
    EXPECT_EQ(nullptr, GetOrvoIF());
    EXPECT_EQ(c.message, output.Bytes());
  }
  EXPECT_EQ(c.calls, host.log);
  for (const GUID& iid : host.entryCalls) EXPECT_TRUE(SameGuid(IID_IHostInterface, iid));

  FakeIntArray array(&host.log, {1, 2});
  g_pVolChange = nullptr;
  Init(&array);
  EXPECT_EQ(nullptr, g_pVolChange);
  EXPECT_EQ((std::vector<int>{1, 2}), array.values);
  for (const auto& call : host.log)
    EXPECT_EQ(0u, call.rfind("entry", 0)) << "Init went past the lookup: " << call;
}

INSTANTIATE_TEST_SUITE_P(
    Failures, HostLookup,
    testing::Values(LookupCase{"NoLibrary",
                               Library::None,
                               true,
                               "\x81\xA1"
                               "ERROR - hDLL==NULL - GetOrvoIF GetModuleHandle\n",
                               {}},
                    LookupCase{"NoEntry",
                               Library::WithoutEntry,
                               true,
                               "\x81\xA1"
                               "ERROR - CreateInterface==NULL - GetOrvoIF GetProcAddress\n",
                               {}},
                    LookupCase{"EntryAnswersNull",
                               Library::WithEntry,
                               false,
                               "\x81\xA1"
                               "ERROR - pGuid==NULL - GetOrvoIF CreateInterface\n",
                               {"entry(IHostInterface)"}}),
    [](const testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

TEST(HostLookupFound, FindsTheHostQuietly) {
  HostLibrary library;
  FakeHost host;
  host.Install();
  library.Install(&FakeHost::Entry);
  DebugCapture output;
  EXPECT_EQ(static_cast<IHostInterface*>(&host), GetOrvoIF());
  EXPECT_EQ("", output.Bytes());
  EXPECT_EQ(CallLog{"entry(IHostInterface)"}, host.log);
}

}  // namespace
