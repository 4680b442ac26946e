// The host lookup's three failures: exactly one message each on the debug
// output, byte for byte, nothing asked of the host past the failed step, and
// Init changing nothing.
#include <gtest/gtest.h>

#include <optional>

#include "support/DebugCapture.h"
#include "support/ExpectedCalls.h"
#include "support/PluginFixture.h"

namespace {

struct LookupCase {
  const char* name;
  std::optional<HostLibrary::Kind> library;  // none: no Kestrune in the process
  bool entryAnswers;
  const char* message;
  CallLog calls;  // everything the host saw
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

const LookupCase kLookupCases[] = {
    {"NoHostLibrary",
     std::nullopt,
     true,
     "\x81\xA1"
     "ERROR - hDLL==NULL - GetOrvoIF GetModuleHandle\n",
     {}},
    {"NoEntry",
     HostLibrary::Kind::WithoutEntry,
     true,
     "\x81\xA1"
     "ERROR - CreateInterface==NULL - GetOrvoIF GetProcAddress\n",
     {}},
    {"EntryAnswersNull", HostLibrary::Kind::WithEntry, false,
     "\x81\xA1"
     "ERROR - pGuid==NULL - GetOrvoIF CreateInterface\n",
     LookupCalls()},
};

class HostLookup : public PluginTest, public testing::WithParamInterface<LookupCase> {
protected:
  HostLookup() : PluginTest(GetParam().library) { host.entryAnswers = GetParam().entryAnswers; }
};

TEST_P(HostLookup, WritesItsMessageOnceAndChangesNothing) {
  const LookupCase& c = GetParam();
  host.volume.SetChannels({{10, 0, 0}});
  array.values = {7, 8};
  {
    DebugCapture output;
    plugin.Init(&array);
    EXPECT_EQ(c.message, output.Bytes());
  }
  EXPECT_EQ(c.calls, host.log);
  for (const GUID& iid : host.entryCalls) EXPECT_TRUE(SameGuid(IID_IHostInterface, iid));
  EXPECT_TRUE(host.registry.added.empty());

  EXPECT_EQ(0, plugin.Check(&array)) << "no table was made";
  EXPECT_EQ((std::vector<int>{7, 8}), array.values);
  EXPECT_EQ(c.calls, host.log) << "Check asked nothing of the array";
}

INSTANTIATE_TEST_SUITE_P(Failures, HostLookup, testing::ValuesIn(kLookupCases),
                         [](const testing::TestParamInfo<LookupCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
