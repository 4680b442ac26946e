// A host that polls Check from inside one of its own calls during Init, with
// or without a change reported first. That Check must answer false and take
// nothing from the half-filled table; after Init one Check delivers every
// channel's signed level, and the one after it answers false.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/FakeHost.h"
#include "support/PluginFixture.h"
#include "support/Reports.h"

namespace {

// Levels 10, 40 muted, 30, 25 with its second flag, 7. Channel 3 is the one
// the fill is at when the host polls.
std::vector<FakeChannel> CheckDuringInitChannels() {
  return {{10, 0, 0}, {40, 1, 0}, {30, 0, 0}, {25, 0, 1}, {7, 0, 0}};
}

enum class HostCall { AddInterface, SetCallback, GetPtr, GetVolume, IsMute, IsSubMute };

struct CheckDuringInitCase {
  const char* name;  // also the test's name
  HostCall during;   // the fill's calls are those for channel 3
  bool report;       // a report is made just before the Check: see kReportBeforeCheck
  std::vector<int> delivered;
};

void PrintTo(const CheckDuringInitCase& c, std::ostream* os) { *os << c.name; }

// The report: channel 0 muted. Made inside SetChangeVolumeCallback it comes
// before the fill and is overwritten by it; made during channel 3's fill it is
// on a channel already filled and is kept.
constexpr int kReportChannel = 0;
constexpr Change kReportBeforeCheck{Report::Mute, 1};

const std::vector<CheckDuringInitCase>& CheckDuringInitCases() {
  static const std::vector<int> plain = {10, -40, 30, -25, 7}, reported = {-10, -40, 30, -25, 7};
  static const std::vector<CheckDuringInitCase> cases = {
      {"AddInterface", HostCall::AddInterface, false, plain},
      {"SetChangeVolumeCallbackAfterAReport", HostCall::SetCallback, true, plain},
      {"SetChangeVolumeCallback", HostCall::SetCallback, false, plain},
      {"GetPtrAfterAReport", HostCall::GetPtr, true, reported},
      {"GetPtr", HostCall::GetPtr, false, plain},
      {"GetVolumeAfterAReport", HostCall::GetVolume, true, reported},
      {"GetVolume", HostCall::GetVolume, false, plain},
      {"IsMuteAfterAReport", HostCall::IsMute, true, reported},
      {"IsMute", HostCall::IsMute, false, plain},
      {"IsSubMuteAfterAReport", HostCall::IsSubMute, true, reported},
      {"IsSubMute", HostCall::IsSubMute, false, plain},
  };
  return cases;
}

// Has action run once, from inside the case's host call.
void During(FakeHost& host, FakeIntArray& array, const CheckDuringInitCase& c, std::function<void()> action) {
  auto once = [action = std::move(action), done = false]() mutable {
    if (done) return;
    done = true;  // before the action, which may call back into this host
    action();
  };
  auto atChannel3 = [once](int index) mutable {
    if (index == 3) once();
  };
  switch (c.during) {
    case HostCall::AddInterface: host.registry.onAddInterface = once; break;
    case HostCall::SetCallback: host.volume.onSetCallback = once; break;
    case HostCall::GetPtr: array.onGetPtr = atChannel3; break;
    case HostCall::GetVolume: host.volume.onGetVolume = atChannel3; break;
    case HostCall::IsMute: host.volume.onIsMute = atChannel3; break;
    case HostCall::IsSubMute: host.volume.onIsSubMute = atChannel3; break;
  }
}

class CheckDuringInit : public PluginTest, public testing::WithParamInterface<CheckDuringInitCase> {};

TEST_P(CheckDuringInit, AnswersFalseAndTheFirstCheckAfterInitDeliversEveryLevel) {
  const CheckDuringInitCase& c = GetParam();
  host.volume.SetChannels(CheckDuringInitChannels());
  int answered = -1;
  CallLog calls;  // what that Check called on the array
  During(host, array, c, [&] {
    if (c.report) Send(host.volume.callback, kReportChannel, kReportBeforeCheck);
    const std::size_t before = host.log.size();
    answered = plugin.Check(&array);
    calls.assign(host.log.begin() + static_cast<std::ptrdiff_t>(before), host.log.end());
  });
  plugin.Init(&array);
  EXPECT_EQ(0, answered) << "a Check during Init";
  EXPECT_EQ(CallLog{}, calls) << "a Check during Init takes nothing from the table";
  EXPECT_EQ(1, plugin.Check(&array)) << "the first Check after Init";
  EXPECT_EQ(c.delivered, array.values);
  EXPECT_EQ(0, plugin.Check(&array)) << "the Check after it";
}

INSTANTIATE_TEST_SUITE_P(Inside, CheckDuringInit, testing::ValuesIn(CheckDuringInitCases()),
                         [](const testing::TestParamInfo<CheckDuringInitCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
