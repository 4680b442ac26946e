// A host that calls Init again from inside one of its own calls during Init,
// once or twice in a row, with or without a Check polled there first. Every
// Check during any of the fills answers false and calls nothing on the array;
// from the outer Init's return on, Check reads the table of the Init that
// began last, and the first Check after the outer Init delivers every signed
// level when a Check answered false during a fill.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/PluginFixture.h"

namespace {

enum class HostCall { AddInterface, SetCallback, GetPtr, GetVolume, IsMute, IsSubMute };

struct NestedCase {
  HostCall during;  // the outer Init's call, for channel 1 where there is one per channel
  int inner;        // Inits made there, one after another
};

std::string Name(const testing::TestParamInfo<NestedCase>& info) {
  static const char* const kCalls[] = {
      "AddInterface", "SetChangeVolumeCallback", "GetPtr", "GetVolume", "IsMute", "IsSubMute"};
  return std::string(kCalls[static_cast<int>(info.param.during)]) +
         (info.param.inner == 1 ? "OneInit" : "TwoInits");
}

void PrintTo(const NestedCase& c, std::ostream* os) {
  *os << "during call " << static_cast<int>(c.during) << ", " << c.inner << " inner";
}

std::vector<NestedCase> Cases() {
  std::vector<NestedCase> cases;
  for (HostCall during : {HostCall::AddInterface, HostCall::SetCallback, HostCall::GetPtr,
                          HostCall::GetVolume, HostCall::IsMute, HostCall::IsSubMute}) {
    for (int inner : {1, 2}) cases.push_back({during, inner});
  }
  return cases;
}

// Channel 1 muted by its second flag (so that the host is asked both for it),
// channel 2 by its first.
const std::vector<FakeChannel> kChannels = {{10, 0, 0}, {40, 0, 1}, {25, 1, 0}};
const std::vector<int> kPlain = {10, 40, 25}, kSigned = {10, -40, -25};

// When the host polls Check from inside the call where it calls Init again.
enum class Poll { Never, BeforeTheInnerInits, AfterEachInnerInit };

class NestedInit : public PluginTest, public testing::WithParamInterface<NestedCase> {
protected:
  // [init-thread] Plays the case: the outer Init, and from inside its host
  // call the inner Inits (each with an array of its own) and the Checks
  // (with the outer array, the one the host polls). Every Check there must
  // answer false and call nothing on the array.
  void Play(Poll poll) {
    const NestedCase& c = GetParam();
    host.volume.SetChannels(kChannels);
    std::vector<FakeIntArray> inner(2, FakeIntArray(&host.log));
    int checks = 0;
    auto check = [&] {
      const std::size_t before = host.log.size();
      EXPECT_EQ(0, plugin.Check(&array)) << "Check " << checks << " during the fills";
      EXPECT_EQ(CallLog{}, CallLog(host.log.begin() + static_cast<std::ptrdiff_t>(before), host.log.end()))
          << "Check " << checks << " during the fills calls nothing on the array";
      ++checks;
    };
    During(c, [&] {
      if (poll == Poll::BeforeTheInnerInits) check();
      for (int i = 0; i < c.inner; ++i) {
        plugin.Init(&inner[i]);
        if (poll == Poll::AfterEachInnerInit) check();
      }
    });
    plugin.Init(&array);
    ASSERT_EQ(static_cast<std::size_t>(1 + c.inner), host.registry.added.size()) << "a table from every Init";
  }

  // Runs action once, from inside the case's host call.
  void During(const NestedCase& c, std::function<void()> action) {
    auto once = [action = std::move(action), done = false]() mutable {
      if (done) return;
      done = true;  // before the action, which calls Init on this host again
      action();
    };
    auto atChannel1 = [once](int index) mutable {
      if (index == 1) once();
    };
    switch (c.during) {
      case HostCall::AddInterface: host.registry.onAddInterface = once; break;
      case HostCall::SetCallback: host.volume.onSetCallback = once; break;
      case HostCall::GetPtr: array.onGetPtr = atChannel1; break;
      case HostCall::GetVolume: host.volume.onGetVolume = atChannel1; break;
      case HostCall::IsMute: host.volume.onIsMute = atChannel1; break;
      case HostCall::IsSubMute: host.volume.onIsSubMute = atChannel1; break;
    }
  }

  // [init-thread] The table Check reads is the one handed to the registry
  // last: each Init hands its table to the registry after its fill begins, and
  // the inner Inits run inside the outer one's calls. A report on any other
  // table is not seen by Check.
  void ExpectCheckReadsTheTableBegunLast() {
    auto report = [](IInterface* object, int level) {
      static_cast<IChangeVolumeCallback*>(static_cast<VolChange*>(object))->ChangeVolume(0, level);
    };
    for (std::size_t t = 0; t + 1 < host.registry.added.size(); ++t) {
      report(host.registry.added[t], 11);
      EXPECT_EQ(0, plugin.Check(&array)) << "a report on table " << t << ", begun before the last";
    }
    report(host.registry.added.back(), 12);
    EXPECT_EQ(1, plugin.Check(&array)) << "a report on the table begun last";
    EXPECT_EQ((std::vector<int>{12, -40, -25}), array.values);
  }
};

// The duty to deliver, noted by the Check before the inner Inits, outlives
// every fill they begin and end.
TEST_P(NestedInit, ACheckBeforeTheInnerInitsHasTheFirstCheckAfterDeliver) {
  Play(Poll::BeforeTheInnerInits);
  EXPECT_EQ(1, plugin.Check(&array)) << "the first Check after the outer Init";
  EXPECT_EQ(kSigned, array.values);
  EXPECT_EQ(0, plugin.Check(&array));
  ExpectCheckReadsTheTableBegunLast();
}

// An inner Init that has returned leaves the outer fill under way: Check
// still answers false until the outer Init returns.
TEST_P(NestedInit, ACheckAfterAnInnerInitStillAnswersFalseAndTheFirstCheckAfterDelivers) {
  Play(Poll::AfterEachInnerInit);
  EXPECT_EQ(1, plugin.Check(&array)) << "the first Check after the outer Init";
  EXPECT_EQ(kSigned, array.values);
  EXPECT_EQ(0, plugin.Check(&array));
  ExpectCheckReadsTheTableBegunLast();
}

// With no Check during the fills and no report, the first Check after the
// outer Init has nothing to deliver.
TEST_P(NestedInit, WithNoCheckAndNoReportTheFirstCheckAfterAnswersFalse) {
  Play(Poll::Never);
  EXPECT_EQ(0, plugin.Check(&array));
  EXPECT_EQ(kPlain, array.values) << "the plain levels the outer fill wrote";
  ExpectCheckReadsTheTableBegunLast();
}

INSTANTIATE_TEST_SUITE_P(Inside, NestedInit, testing::ValuesIn(Cases()), Name);

}  // namespace
