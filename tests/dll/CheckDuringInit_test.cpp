// A host polling Check from inside its own calls during Init, on the DLL: the
// same cases as natively (tests/support/CheckDuringInitCases.h), each in a
// process of its own.
#include "DllFixture.h"
#include "support/CheckDuringInitCases.h"

namespace {

class CheckDuringInit : public DllTest, public testing::WithParamInterface<CheckDuringInitCase> {};

TEST_P(CheckDuringInit, AnswersFalseAndTheFirstCheckAfterInitDeliversEveryLevel) {
  PlayCheckDuringInit(host, array, GetParam(), plugin.Init, plugin.Check);
}

INSTANTIATE_TEST_SUITE_P(Inside, CheckDuringInit, testing::ValuesIn(CheckDuringInitCases()),
                         CheckDuringInitName);

}  // namespace
