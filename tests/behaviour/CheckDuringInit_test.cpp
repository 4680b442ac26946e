// A host polling Check from inside its own calls during Init
// (support/CheckDuringInitCases.h).
#include "support/CheckDuringInitCases.h"
#include "support/PluginFixture.h"

namespace {

class CheckDuringInit : public PluginTest, public testing::WithParamInterface<CheckDuringInitCase> {};

TEST_P(CheckDuringInit, AnswersFalseAndTheFirstCheckAfterInitDeliversEveryLevel) {
  PlayCheckDuringInit(host, array, GetParam(), plugin.Init, plugin.Check);
}

INSTANTIATE_TEST_SUITE_P(Inside, CheckDuringInit, testing::ValuesIn(CheckDuringInitCases()),
                         CheckDuringInitName);

}  // namespace
