// A host session with the real DLL: Init, reported changes, Checks, the
// registry's object, and a second Init taking over.
#include <gtest/gtest.h>

#include "DllFixture.h"
#include "support/FlagReportCases.h"

namespace {

// The four channels cover each way to a sign: no flag, the first flag, the second flag at level 0,
// where no sign can show, and a second flag of 0x80, since a byte other than 1 must count as set
// too.
class Session : public DllTest {
protected:
  // 40, 20 muted, 0 with its second flag, 30 with its second flag.
  void StartFour() { Start({{40, 0, 0}, {20, 1, 0}, {0, 0, 1}, {30, 0, 0x80}}); }
};

TEST_F(Session, InitGivesTheArrayThePlainLevelsAndTheHostOneObjectInTwoParts) {
  host.volume.SetChannels({{40, 0, 0}, {20, 1, 0}, {30, 0, 2}});
  plugin.Init(&array);
  // The whole log is compared, so order and absence both count. Channel 1 has its first flag set,
  // which settles that it is muted, so IsSubMute(1) is not asked; channels 0 and 2 are asked both
  // questions.
  EXPECT_EQ((CallLog{"entry(IHostInterface)", "host.FindInterface(IVolumeControl)",
                     "host.FindInterface(IInterfaceRegistry)", "volume.GetVolumeCount", "array.Alloc(3,1)",
                     "registry.AddInterface", "volume.SetChangeVolumeCallback", "array.GetPtr(0)",
                     "volume.GetVolume(0)", "volume.IsMute(0)", "volume.IsSubMute(0)", "array.GetPtr(1)",
                     "volume.GetVolume(1)", "volume.IsMute(1)", "array.GetPtr(2)", "volume.GetVolume(2)",
                     "volume.IsMute(2)", "volume.IsSubMute(2)"}),
            host.log);
  // Plain levels: channel 1 is muted and channel 2 has its second flag set, yet neither is
  // negative until a Check delivers it.
  EXPECT_EQ((std::vector<int>{40, 20, 30}), array.values);
  ASSERT_EQ(1u, host.registry.added.size());
  ASSERT_NE(nullptr, callback());
  EXPECT_EQ(reinterpret_cast<char*>(callback()) + sizeof(void*), reinterpret_cast<char*>(object()))
      << "IInterface is the second sub-object, right after the first's vtable pointer";
}

TEST_F(Session, ChecksDeliverSignedLevelsOncePerChange) {
  StartFour();
  EXPECT_EQ(0, plugin.Check(&array)) << "nothing changed since Init";
  EXPECT_TRUE(host.log.empty()) << "and nothing was asked of the array";
  EXPECT_EQ((std::vector<int>{40, 20, 0, 30}), array.values);

  // One report makes Check write every element, not just the reported one: channels 1 and 3 turn
  // from the plain 20 and 30 to -20 and -30, while level 0 stays 0.
  callback()->ChangeVolume(0, 55);
  EXPECT_EQ(1, plugin.Check(&array));
  EXPECT_EQ((std::vector<int>{55, -20, 0, -30}), array.values);
  // The size is asked again before each element and once more to end the loop: five GetSize calls
  // for four elements.
  EXPECT_EQ((CallLog{"array.GetSize", "array.GetPtr(0)", "array.GetSize", "array.GetPtr(1)", "array.GetSize",
                     "array.GetPtr(2)", "array.GetSize", "array.GetPtr(3)", "array.GetSize"}),
            host.log);
  host.log.clear();
  EXPECT_EQ(0, plugin.Check(&array));
  EXPECT_TRUE(host.log.empty());

  // The steps share one table, so each starts from the levels the previous one left and their
  // order matters. In the last step channel 2 began at 0 with its second flag set; a signed 0
  // cannot hold that, so the report of 10 arrives as 10, not -10.
  const struct {
    const char* what;
    void (*report)(IChangeVolumeCallback*);
    std::vector<int> levels;
  } steps[] = {
      {"muted channel keeps its sign",
       [](IChangeVolumeCallback* c) { c->ChangeVolume(1, 35); },
       {55, -35, 0, -30}},
      {"mute", [](IChangeVolumeCallback* c) { c->ChangeMute(0, 1); }, {-55, -35, 0, -30}},
      {"unmute", [](IChangeVolumeCallback* c) { c->ChangeMute(1, 0); }, {-55, 35, 0, -30}},
      {"second flag set", [](IChangeVolumeCallback* c) { c->ChangeSubMute(1, 1); }, {-55, -35, 0, -30}},
      {"second flag cleared keeps the sign",
       [](IChangeVolumeCallback* c) { c->ChangeSubMute(1, 0); },
       {-55, -35, 0, -30}},
      {"muted at level 0 reads as unmuted",
       [](IChangeVolumeCallback* c) { c->ChangeVolume(2, 10); },
       {-55, -35, 10, -30}},
  };
  for (const auto& step : steps) {
    step.report(callback());
    EXPECT_EQ(1, plugin.Check(&array)) << step.what;
    EXPECT_EQ(step.levels, array.values) << step.what;
    // The first Check used up the change, so a second one without a new report answers 0.
    EXPECT_EQ(0, plugin.Check(&array)) << step.what;
  }
}

TEST_F(Session, TheRegistrysObjectCountsNothing) {
  StartFour();
  IInterface* registered = object();
  // AddRef answers 1 and Release 0 however often they are called, so unbalanced calls change
  // nothing and the object still answers after them.
  EXPECT_EQ(1, registered->AddRef());
  EXPECT_EQ(1, registered->AddRef());
  EXPECT_EQ(0, registered->Release());
  EXPECT_EQ(0, registered->Release()) << "a second Release finds nothing to free";
  EXPECT_EQ(1, registered->AddRef());
}

TEST_F(Session, ASecondInitTakesOverAndTheFirstTableLivesOn) {
  StartFour();
  // Kept before the second Init, because callback() and object() then give the second table's
  // pointers.
  IChangeVolumeCallback* first = callback();
  IInterface* firstObject = object();

  // Two channels in place of four, so the second Init must also size the array anew.
  host.volume.SetChannels({{5, 0, 0}, {6, 1, 0}});
  plugin.Init(&array);
  ASSERT_EQ(2u, host.registry.added.size());
  ASSERT_NE(first, callback());
  EXPECT_NE(firstObject, object());
  EXPECT_EQ((std::vector<int>{5, 6}), array.values);
  EXPECT_EQ(0, plugin.Check(&array));

  first->ChangeVolume(0, 99);  // reaches the first table only
  EXPECT_EQ(0, plugin.Check(&array)) << "Check follows the latest table";
  callback()->ChangeVolume(0, 7);
  EXPECT_EQ(1, plugin.Check(&array));
  EXPECT_EQ((std::vector<int>{7, -6}), array.values);

  EXPECT_EQ(0, firstObject->Release()) << "the first table is still alive";
  callback()->ChangeMute(0, 1);
  EXPECT_EQ(1, plugin.Check(&array)) << "releasing the first table leaves the second alone";
  EXPECT_EQ((std::vector<int>{-7, -6}), array.values);
}

// An answer to a mute question must not overwrite a report that came in while it was asked. Init
// itself still writes plain levels; the report shows as a pending change, which the first Check
// delivers with its sign.
TEST_F(Session, AReportMadeWhileTheHostAnswersTheMuteQuestionsIsKept) {
  for (const FlagReportCase& c : kFlagReportCases) {
    SCOPED_TRACE(c.name);
    host.volume.SetChannels(FlagReportChannels());
    // Set up before Init, since the mute questions are asked during its fill.
    ReportDuringFlags(host, c);
    plugin.Init(&array);
    EXPECT_EQ((std::vector<int>{10, 40, 0, 25, 7}), array.values) << "the array gets the plain levels";
    EXPECT_EQ(1, plugin.Check(&array));
    EXPECT_EQ(Delivered(c), array.values);
  }
}

}  // namespace
