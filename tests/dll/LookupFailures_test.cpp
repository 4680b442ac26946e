// The host lookup's three failures on the real DLL: exactly one message each
// on the debugger output, byte for byte, nothing asked of the host past the
// failed step, and Init changing nothing.
#include <gtest/gtest.h>

#include <optional>

#include "support/DebugCapture.h"
#include "support/FakeHost.h"
#include "support/HostLibrary.h"
#include "support/PluginLibrary.h"

namespace {

struct LookupCase {
  const char* name;
  std::optional<HostLibrary::Kind> library;  // none: no Kestrune in the process
  const char* message;
  CallLog hostCalls;  // everything the host saw
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

const LookupCase kCases[] = {
    {"NoHostLibrary",
     std::nullopt,
     "\x81\xA1"
     "ERROR - hDLL==NULL - GetOrvoIF GetModuleHandle\n",
     {}},
    {"NoEntry",
     HostLibrary::Kind::WithoutEntry,
     "\x81\xA1"
     "ERROR - CreateInterface==NULL - GetOrvoIF GetProcAddress\n",
     {}},
    {"EntryAnswersNull",
     HostLibrary::Kind::WithEntry,
     "\x81\xA1"
     "ERROR - pGuid==NULL - GetOrvoIF CreateInterface\n",
     {"entry(IHostInterface)"}},
};

class LookupFailure : public testing::TestWithParam<LookupCase> {};

TEST_P(LookupFailure, WritesItsMessageOnceAndChangesNothing) {
  const LookupCase& c = GetParam();
  std::optional<HostLibrary> library;
  FakeHost host;
  host.entryAnswers = false;
  host.Install();
  if (c.library) {
    library.emplace(*c.library);
    ASSERT_TRUE(library->loaded());
    library->Install(&FakeHost::Entry);
  }
  PluginLibrary plugin(FADEWATCH_DLL);
  ASSERT_TRUE(plugin.loaded()) << FADEWATCH_DLL;
  FakeIntArray array(&host.log, {7, 8});

  DebugCapture output;
  plugin.Init(&array);
  EXPECT_EQ(c.message, output.Bytes());
  EXPECT_EQ(c.hostCalls, host.log);

  EXPECT_EQ(0, plugin.Check(&array)) << "no table was made";
  EXPECT_EQ((std::vector<int>{7, 8}), array.values);
  EXPECT_EQ(c.hostCalls, host.log) << "Check asked nothing of the array";
}

INSTANTIATE_TEST_SUITE_P(Lookup, LookupFailure, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LookupCase>& info) { return info.param.name; });

}  // namespace
