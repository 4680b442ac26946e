// The cases. Each builds the calls it expects from the contract's steps and
// compares them, whole, with the calls the plug-in made.
#include "Cases.h"

#include "DebugMessages.h"
#include "Session.h"
#include "Win32.h"

namespace {
constexpr uint32_t kTrue = 1, kFalse = 0;

// The lookup of Init's first two steps, all three interfaces found.
void ExpectLookup(Log& expected) {
  expected.Add("GetInterface(IHostInterface)");
  expected.Add("FindInterface(IVolumeControl)");
  expected.Add("FindInterface(IInterfaceRegistry)");
}

// Init's steps after the lookup: size the array, hand over the table, then
// fill channel by channel. IsSubMute is asked only when IsMute's byte is
// zero; each element is taken when the next array call comes, or when Init
// returns.
void ExpectSetupAndFill(Log& expected, const Channel* channels, int count) {
  expected.Add("GetVolumeCount() = %d", count);
  expected.Add("Alloc([%d], 1)", count);
  expected.Add("AddInterface");
  expected.Add("SetChangeVolumeCallback");
  for (int i = 0; i < count; ++i) {
    expected.Add("GetPtr(%d)", i);
    expected.Add("GetVolume(%d)", i);
    expected.Add("IsMute(%d)", i);
    if ((channels[i].mute & 0xFF) == 0) expected.Add("IsSubMute(%d)", i);
    expected.Add("element %d = %d", i, channels[i].level);
  }
}

// Check's copy into an array of count elements: GetSize before the first
// element and after each.
void ExpectCopy(Log& expected, const int* levels, int count) {
  expected.Add("GetSize() = %d", count);
  for (int i = 0; i < count; ++i) {
    expected.Add("GetPtr(%d)", i);
    expected.Add("element %d = %d", i, levels[i]);
    expected.Add("GetSize() = %d", count);
  }
}

void ExpectAnswer(const char* what, bool expected, bool answer) {
  if (answer != expected) Fail("%s: Check answered %d, not %d", what, answer, expected);
}

// Check answers false and calls nothing on the array.
void ExpectNoChange(const char* what, Session& session, Array& array) {
  session.log.Clear();
  ExpectAnswer(what, false, session.Check(array));
  Log none;
  ExpectLog(what, none, session.log);
}

// Check answers true after copying exactly these levels.
void ExpectChange(const char* what, Session& session, Array& array, const int* levels, int count) {
  session.log.Clear();
  ExpectAnswer(what, true, session.Check(array));
  Log expected;
  ExpectCopy(expected, levels, count);
  ExpectLog(what, expected, session.log);
}

// Check when Init made no table (it never got past the lookup). The
// contract leaves this open; the plug-in's choice is checked: false, and no
// call on the array.
void ExpectNoChangeWithoutTable(Session& session, Array& array) {
  ExpectNoChange("Check after a failed lookup", session, array);
}

// The debugger output held exactly this text (null: nothing) in one message.
void ExpectDebugOutput(const char* text) {
  const unsigned length = text != nullptr ? strlen(text) : 0;
  const int count = text != nullptr ? 1 : 0;
  if (DebugMessageCount() != count || DebugLength() != length ||
      (length != 0 && memcmp(DebugBytes(), text, length) != 0)) {
    Fail("the debugger output holds %d messages, %u bytes, not %d message of %u bytes:", DebugMessageCount(),
         DebugLength(), count, length);
    for (unsigned i = 0; i < DebugLength(); ++i)
      Say("  byte %u: %02X", i, static_cast<uint8_t>(DebugBytes()[i]));
  }
}

void ExpectHostLibraryStillLoaded() {
  if (!Session::HostLibraryLoaded()) Fail("Kestrune is no longer loaded: the plug-in freed it");
}

// Five channels: 1 muted through IsMute, 2 muted at level 0, 3 muted only
// through IsSubMute.
constexpr Channel kFive[] = {
    {10, kFalse, kFalse}, {40, kTrue, kFalse}, {0, kTrue, kTrue}, {25, kFalse, kTrue}, {7, kFalse, kFalse}};
}  // namespace

void init_sequence() {
  Session session(HostLibrary::WithEntry);
  session.volume.SetChannels(kFive, 5);
  Array array(&session.log);
  session.Init(array);
  Log expected;
  expected.Add("GetInterface(IHostInterface)");
  expected.Add("FindInterface(IVolumeControl)");
  expected.Add("FindInterface(IInterfaceRegistry)");
  expected.Add("GetVolumeCount() = 5");
  expected.Add("Alloc([5], 1)");
  expected.Add("AddInterface");
  expected.Add("SetChangeVolumeCallback");
  const char* fill[] = {
      "GetPtr(0)",     "GetVolume(0)", "IsMute(0)",      "IsSubMute(0)", "element 0 = 10", "GetPtr(1)",
      "GetVolume(1)",  "IsMute(1)",    "element 1 = 40", "GetPtr(2)",    "GetVolume(2)",   "IsMute(2)",
      "element 2 = 0", "GetPtr(3)",    "GetVolume(3)",   "IsMute(3)",    "IsSubMute(3)",   "element 3 = 25",
      "GetPtr(4)",     "GetVolume(4)", "IsMute(4)",      "IsSubMute(4)", "element 4 = 7",
  };
  for (const char* call : fill) expected.Add("%s", call);
  ExpectLog("Init", expected, session.log);
  if (session.registry.added == nullptr || session.volume.callback == nullptr) {
    Fail("Init handed over no table");
    return;
  }
  ExpectHostLibraryStillLoaded();
  ExpectNoChange("Check right after Init", session, array);

  // Any report raises the flag; the copy shows the signed levels Init stored.
  session.Report(kChangeVolume, 4, 7);
  const int signedLevels[] = {10, -40, 0, -25, 7};
  ExpectChange("Check after a report", session, array, signedLevels, 5);
  ExpectNoChange("the Check after that", session, array);
  ExpectDebugOutput(nullptr);
}

void init_without_channels() {
  Session session(HostLibrary::WithEntry);
  Array array(&session.log);
  session.Init(array);
  Log expected;
  ExpectLookup(expected);
  ExpectSetupAndFill(expected, nullptr, 0);
  ExpectLog("Init with no channels", expected, session.log);
  if (session.registry.added == nullptr || session.volume.callback == nullptr)
    Fail("Init handed over no table");
  ExpectNoChange("Check with no channels", session, array);
  ExpectDebugOutput(nullptr);
}

void init_twice() {
  Session session(HostLibrary::WithEntry);
  const Channel channels[] = {{10, kFalse, kFalse}, {20, kTrue, kFalse}};
  session.volume.SetChannels(channels, 2);
  Array first(&session.log), second(&session.log);
  session.Init(first);
  IChangeVolumeCallback* firstCallback = session.volume.callback;
  IInterface* firstObject = session.registry.added;
  session.log.Clear();
  session.Init(second);
  Log expected;
  ExpectLookup(expected);
  ExpectSetupAndFill(expected, channels, 2);
  ExpectLog("the second Init", expected, session.log);
  if (session.volume.callback == firstCallback || session.registry.added == firstObject) {
    Fail("the second Init handed over the first table again");
  }
  // Only the latest table reaches Check; the first one stays alive.
  session.ReportTo(firstCallback, kChangeVolume, 0, 99);
  ExpectNoChange("Check after a report on the first table", session, second);
  session.Report(kChangeVolume, 1, 21);
  const int levels[] = {10, -21};
  ExpectChange("Check after a report on the second table", session, second, levels, 2);
  ExpectDebugOutput(nullptr);
}

void check_copies_signed_levels() {
  Session session(HostLibrary::WithEntry);
  const Channel channels[] = {{30, kFalse, kFalse}, {40, kTrue, kFalse}, {0, kFalse, kFalse}};
  session.volume.SetChannels(channels, 3);
  Array array(&session.log);
  session.Init(array);
  const struct {
    unsigned place;
    int index;
    uint32_t argument;
    int levels[3];
  } steps[] = {
      {kChangeVolume, 0, 35, {35, -40, 0}},        // unmuted stays unmuted
      {kChangeVolume, 1, 45, {35, -45, 0}},        // muted stays muted
      {kChangeMute, 0, kTrue, {-35, -45, 0}},      // mutes
      {kChangeMute, 1, kFalse, {-35, 45, 0}},      // unmutes
      {kChangeSubMute, 1, kTrue, {-35, -45, 0}},   // mutes
      {kChangeSubMute, 1, kFalse, {-35, -45, 0}},  // never unmutes, still a change
      {kChangeMute, 2, kTrue, {-35, -45, 0}},      // muted at level 0 stays 0
      {kChangeVolume, 2, 50, {-35, -45, 50}},      // so 0 counts as unmuted
      {kChangeMute, 0, kTrue, {-35, -45, 50}},     // muting a muted channel
  };
  for (const auto& step : steps) {
    session.Report(step.place, step.index, step.argument);
    ExpectChange("Check after a report", session, array, step.levels, 3);
    ExpectNoChange("the Check after that", session, array);
  }
  ExpectDebugOutput(nullptr);
}

void mute_answers_wide() {
  // Only al counts: garbage above it must not turn false into true.
  Session session(HostLibrary::WithEntry);
  const Channel channels[] = {
      {30, 0xABCDEF00, 0x12345601},  // first flag clear, second set
      {20, 0x7F000080, 0x00000000},  // first flag set: the second is not asked
      {15, 0xFFFFFF00, 0xFFFFFF00},  // both clear
      {12, 0x00000100, 0x00000200},  // both clear
  };
  session.volume.SetChannels(channels, 4);
  Array array(&session.log);
  session.Init(array);
  Log expected;
  ExpectLookup(expected);
  ExpectSetupAndFill(expected, channels, 4);
  ExpectLog("Init with wide mute answers", expected, session.log);
  session.Report(kChangeVolume, 3, 12);
  const int levels[] = {-30, -20, 15, 12};
  ExpectChange("Check after Init with wide mute answers", session, array, levels, 4);
  ExpectDebugOutput(nullptr);
}

void mute_arguments_wide() {
  // Only the low byte of a bool argument's slot counts.
  Session session(HostLibrary::WithEntry);
  const Channel channels[] = {{30, kFalse, kFalse}, {20, kFalse, kFalse}};
  session.volume.SetChannels(channels, 2);
  Array array(&session.log);
  session.Init(array);
  const struct {
    unsigned place;
    int index;
    uint32_t mute;
    int levels[2];
  } steps[] = {
      {kChangeMute, 0, 0xABCDEF01, {-30, 20}},   {kChangeMute, 0, 0xABCDEF00, {30, 20}},
      {kChangeMute, 0, 0x00000180, {-30, 20}},   {kChangeMute, 0, 0xFFFFFF00, {30, 20}},
      {kChangeSubMute, 1, 0x12345600, {30, 20}}, {kChangeSubMute, 1, 0x000000FF, {30, -20}},
      {kChangeMute, 1, 0x00010000, {30, 20}},
  };
  for (const auto& step : steps) {
    session.Report(step.place, step.index, step.mute);
    ExpectChange("Check after a wide mute argument", session, array, step.levels, 2);
  }
  ExpectDebugOutput(nullptr);
}

void interface_part() {
  Session session(HostLibrary::WithEntry);
  const Channel channels[] = {{10, kFalse, kFalse}, {20, kFalse, kFalse}};
  session.volume.SetChannels(channels, 2);
  Array array(&session.log);
  session.Init(array);
  const auto* callback = reinterpret_cast<const char*>(session.volume.callback);
  const auto* object = reinterpret_cast<const char*>(session.registry.added);
  if (callback == nullptr || object == nullptr) {
    Fail("Init handed over no table");
    return;
  }
  if (object != callback + kInterfacePartOffset) {
    Fail("the IInterface handed over is at %+d from the callback, not at %+u",
         static_cast<int>(object - callback), kInterfacePartOffset);
    return;
  }
  if (*reinterpret_cast<void* const*>(object) == *reinterpret_cast<void* const*>(callback)) {
    Fail("the IInterface part has the callback's vtable");
  }

  for (int i = 0; i < 2; ++i) {
    const uint32_t count = session.CallInterface(kAddRef);
    if (count != 1) Fail("AddRef answered %d, not 1", static_cast<int>(count));
  }
  session.Report(kChangeVolume, 0, 11);
  const int levels[] = {11, 20};
  ExpectChange("Check after AddRef", session, array, levels, 2);

  // Release frees the levels.
  for (int i = 0; i < 2; ++i) {
    const uint32_t count = session.CallInterface(kRelease);
    if (count != 0) Fail("Release answered %d, not 0", static_cast<int>(count));
  }
  // The plug-in's choice, which the contract leaves open: a report after
  // Release is ignored, and Check then answers false without calling the
  // array.
  session.Report(kChangeVolume, 0, 12);
  ExpectNoChange("Check after Release", session, array);
  const uint32_t count = session.CallInterface(kAddRef);
  if (count != 1) Fail("AddRef after Release answered %d, not 1", static_cast<int>(count));
  ExpectDebugOutput(nullptr);
}

void lookup_without_library() {
  // A Kestrune.dll lies beside the program, where a library loaded by name
  // would be found: the plug-in must only look, never load.
  Session session(HostLibrary::None);
  Array array(&session.log);
  session.Init(array);
  ExpectDebugOutput(
      "\x81\xA1"
      "ERROR - hDLL==NULL - GetOrvoIF GetModuleHandle\n");
  Log none;
  ExpectLog("Init without the host library", none, session.log);
  if (Session::HostLibraryLoaded()) Fail("the plug-in loaded Kestrune");
  ExpectNoChangeWithoutTable(session, array);
}

void lookup_without_entry() {
  Session session(HostLibrary::WithoutEntry);
  Array array(&session.log);
  session.Init(array);
  ExpectDebugOutput(
      "\x81\xA1"
      "ERROR - CreateInterface==NULL - GetOrvoIF GetProcAddress\n");
  Log none;
  ExpectLog("Init without the host's entry", none, session.log);
  ExpectHostLibraryStillLoaded();
  ExpectNoChangeWithoutTable(session, array);
}

void lookup_entry_answers_null() {
  Session session(HostLibrary::WithEntry);
  session.entryAnswersHost = false;
  Array array(&session.log);
  session.Init(array);
  ExpectDebugOutput(
      "\x81\xA1"
      "ERROR - pGuid==NULL - GetOrvoIF CreateInterface\n");
  Log expected;
  expected.Add("GetInterface(IHostInterface)");
  ExpectLog("Init with an entry answering null", expected, session.log);
  ExpectHostLibraryStillLoaded();
  ExpectNoChangeWithoutTable(session, array);
}

namespace {

// FindInterface answering null for one interface. What Init then does is the
// plug-in's choice, which the contract leaves open, and is checked as such:
// both identifiers are still asked, in order, a message in the lookup's form
// is written (its text the plug-in's own), and nothing else is called.
void LookupWithoutInterface(bool volumeMissing, const char* message, const char* what) {
  Session session(HostLibrary::WithEntry);
  if (volumeMissing) {
    session.host.volume = nullptr;
  } else {
    session.host.registry = nullptr;
  }
  Array array(&session.log);
  session.Init(array);
  ExpectDebugOutput(message);
  Log expected;
  ExpectLookup(expected);
  ExpectLog(what, expected, session.log);
  ExpectNoChangeWithoutTable(session, array);
}

}  // namespace

// The two messages are the plug-in's own, in the form of the lookup's.
void lookup_without_volume_control() {
  LookupWithoutInterface(true,
                         "\x81\xA1"
                         "ERROR - pVolumeControl==NULL - Init FindInterface\n",
                         "Init without a volume control");
}

void lookup_without_registry() {
  LookupWithoutInterface(false,
                         "\x81\xA1"
                         "ERROR - pRegistry==NULL - Init FindInterface\n",
                         "Init without a registry");
}
