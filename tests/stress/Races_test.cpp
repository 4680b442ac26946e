// The races only the processor makes, in rounds (tests/support/Races.h): two threads
// reporting on one channel, Check against a report on one channel, a poller
// and a reporter throughout Init, and the fill's store against a host
// thread's mute. Compiled into stress_tests against the linked core and into
// dll_tests against the DLL under Wine (support/Plugin.h).
// ThreadSanitizer watches them under the tsan preset but cannot see a store
// waiting in the processor's store buffer; the rounds themselves can.
#include "support/Races.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "host/IHostInterface.h"
#include "host/IIntArray.h"
#include "host/IInterfaceRegistry.h"
#include "host/IVolumeControl.h"
#include "support/ChannelModel.h"
#include "support/FakeHost.h"
#include "support/PluginFixture.h"
#include "support/Reports.h"

namespace {

using namespace std::chrono_literals;

// The host's array of ints, with no log. Used by one thread at a time.
class QuietArray : public IIntArray {
public:
  explicit QuietArray(int size = 0) : values(static_cast<std::size_t>(size), 0) {}
  void Unused1() override {}
  void Unused2() override {}
  int GetSize() override { return static_cast<int>(values.size()); }
  void Unused4() override {}
  int* GetPtr(int index) override {
    return static_cast<unsigned>(index) < values.size() ? &values[static_cast<std::size_t>(index)] : nullptr;
  }
  void Unused6() override {}
  void Alloc(const int* dims, int numDims) override {
    values.resize(numDims > 0 && dims[0] > 0 ? static_cast<std::size_t>(dims[0]) : 0);
  }

  std::vector<int> values;
};

// A host for races that run Init many times over: the host's interfaces in
// one object that logs nothing and allocates nothing per Init, so that a
// round costs little more than the plug-in's own work. Reached through the
// stand-in host library once its entry is routed to QuietHost::Entry and the
// host made current with Install.
//
// Threads: Init's calls come on the fill's thread. Channels are set up
// between rounds; during a round only a mute flag changes, through SetMute,
// on any thread. callback and added are written by the fill's thread and read
// by others only after the round makes them visible (a release and acquire
// of its own).
class QuietHost : public IHostInterface, public IVolumeControl, public IInterfaceRegistry {
public:
  // The host library's entry: the current host for its root interface.
  static void* Entry(const GUID* iid) {
    if (current_ == nullptr || iid == nullptr || !SameGuid(*iid, IID_IHostInterface)) return nullptr;
    return static_cast<IHostInterface*>(current_);
  }
  void Install() { current_ = this; }
  ~QuietHost() {
    if (current_ == this) current_ = nullptr;
  }

  void* FindInterface(const GUID* iid) override {
    if (SameGuid(*iid, IID_IVolumeControl)) return static_cast<IVolumeControl*>(this);
    if (SameGuid(*iid, IID_IInterfaceRegistry)) return static_cast<IInterfaceRegistry*>(this);
    return nullptr;
  }

  void Unused1() override {}
  void Unused2() override {}
  void Unused3() override {}
  void Unused4() override {}
  void Unused5() override {}
  int GetVolumeCount() override { return static_cast<int>(channels.size()); }
  void Unused7() override {}
  int GetVolume(int index) override {
    if (onGetVolume != nullptr) onGetVolume(context, index);
    return channels[static_cast<std::size_t>(index)].level;
  }
  // The host's mute state is plain memory: a relaxed access is the processor's
  // plain load and store, which alone keeps ThreadSanitizer content.
  ByteBool IsMute(int index) override {
    return std::atomic_ref<ByteBool>(channels[static_cast<std::size_t>(index)].mute)
        .load(std::memory_order_relaxed);
  }
  ByteBool IsSubMute(int index) override { return channels[static_cast<std::size_t>(index)].subMute; }
  void SetChangeVolumeCallback(IChangeVolumeCallback* cb) override { callback = cb; }

  void AddInterface(IInterface* object) override { added.push_back(object); }

  // [any-thread] The host sets channel index's first mute flag: one plain store.
  void SetMute(int index, ByteBool mute) {
    std::atomic_ref<ByteBool>(channels[static_cast<std::size_t>(index)].mute)
        .store(mute, std::memory_order_relaxed);
  }

  std::vector<FakeChannel> channels;
  IChangeVolumeCallback* callback = nullptr;  // the last one Init handed over
  std::vector<IInterface*> added;             // every table Init handed over, oldest first
  // Run on the fill's thread at the start of GetVolume(index), with context.
  void (*onGetVolume)(void* context, int index) = nullptr;
  void* context = nullptr;

private:
  inline static QuietHost* current_ = nullptr;
};

// Two reports on one channel, one from each thread. Each pair's two orders
// give one level, and each report made from the level the other one found
// gives another, so a report undone by the other shows.
struct RacePair {
  const char* name;
  int level;
  bool muted;  // the channel before the round
  Change first, second;
};

constexpr RacePair kRacePairs[] = {
    {"level against mute", 10, false, {Report::Volume, 55}, {Report::Mute, 1}},
    {"level against unmute", 10, true, {Report::Volume, 55}, {Report::Mute, 0}},
    {"level against sub-mute", 10, false, {Report::Volume, 55}, {Report::SubMute, 1}},
    {"level against a cleared sub-mute", 10, true, {Report::Volume, 55}, {Report::SubMute, 0}},
    {"mute against a cleared sub-mute", 10, false, {Report::Mute, 1}, {Report::SubMute, 0}},
    {"unmute against a cleared sub-mute", 10, true, {Report::Mute, 0}, {Report::SubMute, 0}},
};
constexpr long kPairCount = sizeof(kRacePairs) / sizeof(kRacePairs[0]);

// Each round sets channel 0 of table to a pair's level from this thread, has
// the two threads send the pair's reports, one of them after a delay swept
// over 0-15 pauses, and then the next check must answer true and deliver
// what the two reports give in one order or the other. table and check are
// the plug-in's, for a table of at least one channel.
template <class CheckFn>
RaceTally RaceTwoReports(IChangeVolumeCallback* table, CheckFn check, long maxRounds,
                         std::chrono::milliseconds maxTime) {
  OneIntArray array;
  RaceTally tally;
  auto pairOf = [](long round) -> const RacePair& { return kRacePairs[round % kPairCount]; };
  tally.rounds = RunRounds(
      maxRounds, maxTime,
      [&](long round) {
        const RacePair& pair = pairOf(round);
        Send(table, 0, {Report::Mute, 0});
        Send(table, 0, {Report::Volume, pair.level});
        Send(table, 0, {Report::Mute, pair.muted ? 1 : 0});
        check(&array);
      },
      [&](int which, long round) {
        const RacePair& pair = pairOf(round);
        const long sweep = round / kPairCount;
        if (which == sweep % 2) Spin(static_cast<int>(sweep / 2 % 16));
        Send(table, 0, which == 0 ? pair.first : pair.second);
      },
      [&](long round) {
        const RacePair& pair = pairOf(round);
        ChannelModel firstThenSecond(pair.level, pair.muted), secondThenFirst(pair.level, pair.muted);
        Apply(firstThenSecond, pair.first);
        Apply(firstThenSecond, pair.second);
        Apply(secondThenFirst, pair.second);
        Apply(secondThenFirst, pair.first);
        const bool changed = check(&array) != 0;
        if (!changed || (array.value != firstThenSecond.level() && array.value != secondThenFirst.level())) {
          Tally(tally, std::string(pair.name) + ", round " + std::to_string(round) + ": " +
                           (changed ? std::to_string(array.value) : "no change") +
                           " where either order gives " + std::to_string(firstThenSecond.level()) + " or " +
                           std::to_string(secondThenFirst.level()));
        }
      });
  return tally;
}

// The litmus of Check against a report on one channel: each round raises
// the flag with a level on channel 0 from this thread, then one thread
// checks while the other reports a new level on it after a delay swept over
// 0-15 pauses, across the copy. One more check after the round must leave
// the new level in the array: the racing check copied it, or the flag it
// raised is still up. Before its delay the reporting thread reports on
// channel 1, which the array leaves out: that brings the table into its
// cache, as a thread busy reporting has it, so that its report is quick
// enough to land while a lowered flag could still be waiting in the
// checking processor's store buffer. table and check are the plug-in's, for
// a table of at least two channels, unmuted.
template <class CheckFn>
RaceTally RaceCheckAgainstAReport(IChangeVolumeCallback* table, CheckFn check, long maxRounds,
                                  std::chrono::milliseconds maxTime) {
  OneIntArray array;
  RaceTally tally;
  // Each round's two levels, distinct from each other and from the last round's.
  auto flagged = [](long round) { return static_cast<int>(2 * (round % 1000) + 1); };
  auto reported = [](long round) { return static_cast<int>(2 * (round % 1000) + 2); };
  tally.rounds = RunRounds(
      maxRounds, maxTime, [&](long round) { table->ChangeVolume(0, flagged(round)); },
      [&](int which, long round) {
        if (which == 0) {
          check(&array);
        } else {
          table->ChangeVolume(1, static_cast<int>(round & 127));
          Spin(static_cast<int>(round % 16));
          table->ChangeVolume(0, reported(round));
        }
      },
      [&](long round) {
        check(&array);
        if (array.value != reported(round)) {
          Tally(tally, "round " + std::to_string(round) + ": " + std::to_string(array.value) + " where " +
                           std::to_string(reported(round)) + " was reported");
        }
      });
  return tally;
}

// Two threads meeting at a point inside a round, once each per round: the
// one that arrives last goes on at once, the other one transfer of a cache
// line later, as at the start of a round.
class Meeting {
public:
  void Meet(long round) {
    arrived_.fetch_add(1, std::memory_order_acq_rel);
    unsigned waited = 0;
    while (arrived_.load(std::memory_order_acquire) < 2 * (round + 1)) Relax(waited);
  }

private:
  std::atomic<long> arrived_{0};
};

// Releases every table host was handed but the last, with drop: no Check
// can reach them once a later Init has handed its own over.
template <class DropFn>
void DropEarlierTables(QuietHost& host, DropFn drop) {
  if (host.added.size() < 2) return;
  for (std::size_t t = 0; t + 1 < host.added.size(); ++t) drop(host.added[t]);
  host.added.erase(host.added.begin(), host.added.end() - 1);
}

// After the last round: every table host was handed released, and host's
// hook cleared.
template <class DropFn>
void DropAllTables(QuietHost& host, DropFn drop) {
  DropEarlierTables(host, drop);
  if (!host.added.empty()) drop(host.added.back());
  host.added.clear();
  host.onGetVolume = nullptr;
}

constexpr int kPolledFillChannels = 64;
constexpr int kReportsDuringFill = 3;
constexpr Change kFillReports[] = {
    {Report::Volume, 77}, {Report::Mute, 1}, {Report::Mute, 0}, {Report::SubMute, 1}};

// Init against a host that polls and reports while it runs: each round one
// thread runs Init of 64 channels, a second checks without pause until Init
// has returned, and a third makes three reports, each on the channel the fill
// finished last (its mute mark made) once the fill reaches a point swept
// over the channels; every fourth round it makes none. A Check during the
// fill must neither deliver a partly filled table nor end the change: after
// the round, when a report came or a check ran within the fill, one more
// check leaves the poller's array holding every channel's signed level, by
// the tests' model of each; any check that answers true leaves them so; and
// the check after it answers false. init and check are the plug-in's,
// reaching host (current, and the host library's entry routed to it); drop
// releases a table no Check can reach any more.
template <class InitFn, class CheckFn, class DropFn>
RaceTally RacePollerThroughoutInit(QuietHost& host, InitFn init, CheckFn check, DropFn drop, long maxRounds,
                                   std::chrono::milliseconds maxTime) {
  constexpr int kUnset = 0x5A5A5A5A;  // in the poller's array before each round
  constexpr int kLast = kPolledFillChannels - 1;
  host.channels.clear();
  for (int c = 0; c < kPolledFillChannels; ++c) {
    host.channels.push_back({10 + c, static_cast<ByteBool>(c % 3 == 1), static_cast<ByteBool>(c % 4 == 2)});
  }
  // The index of the fill's latest GetVolume, -1 before the first: the
  // channels below it are filled. Set on the fill's thread.
  std::atomic<int> filling{-1};
  std::atomic<bool> initRunning{false};
  host.context = &filling;
  host.onGetVolume = [](void* context, int index) {
    static_cast<std::atomic<int>*>(context)->store(index, std::memory_order_release);
  };
  auto reportsIn = [](long round) { return round % 4 != 3; };
  QuietArray initArray, pollArray(kPolledFillChannels);
  std::vector<ChannelModel> models;
  // The poller's checks in the round, and those of them begun after the
  // fill's first GetVolume and ended before its last: within the fill.
  long polls = 0, pollsWithin = 0;
  RaceTally tally;
  tally.rounds = RunRounds<3>(
      maxRounds, maxTime,
      [&](long) {
        models.clear();
        for (const FakeChannel& c : host.channels) {
          models.emplace_back(c.level, c.mute != 0 || c.subMute != 0);
        }
        pollArray.values.assign(kPolledFillChannels, kUnset);
        filling.store(-1, std::memory_order_relaxed);
        initRunning.store(true, std::memory_order_relaxed);
        polls = pollsWithin = 0;
      },
      [&](int which, long round) {
        if (which == 0) {
          init(&initArray);
          initRunning.store(false, std::memory_order_release);
        } else if (which == 1) {
          do {
            const bool begun = filling.load(std::memory_order_acquire) >= 0;
            check(&pollArray);
            ++polls;
            if (begun && filling.load(std::memory_order_acquire) < kLast) ++pollsWithin;
          } while (initRunning.load(std::memory_order_acquire));
        } else if (reportsIn(round)) {
          const int from = 1 + static_cast<int>(round % (kLast - kReportsDuringFill + 1));
          for (int r = 0; r < kReportsDuringFill; ++r) {
            int filled;
            unsigned waited = 0;
            while ((filled = filling.load(std::memory_order_acquire)) < from + r) Relax(waited);
            const Change& change = kFillReports[(round + r) % std::size(kFillReports)];
            Send(host.callback, filled - 1, change);
            Apply(models[static_cast<std::size_t>(filled - 1)], change);
          }
        }
      },
      [&](long round) {
        const bool delivered = check(&pollArray) != 0;
        const bool pending = check(&pollArray) != 0;
        const bool due = reportsIn(round) || pollsWithin > 0;
        std::string wrong;
        for (int c = 0; c < kPolledFillChannels && wrong.empty() && (due || delivered); ++c) {
          const int expected = models[static_cast<std::size_t>(c)].level();
          const int held = pollArray.values[static_cast<std::size_t>(c)];
          if (held != expected) {
            wrong = "channel " + std::to_string(c) + " holds " + std::to_string(held) + " where " +
                    std::to_string(expected) + " is its level";
          }
        }
        if (pending) wrong += std::string(wrong.empty() ? "" : ", and ") + "a second check answered true";
        if (!wrong.empty()) {
          Tally(tally, "round " + std::to_string(round) + (reportsIn(round) ? "" : ", no reports") + " (" +
                           std::to_string(polls) + " polls, " + std::to_string(pollsWithin) +
                           " within the fill): " + wrong);
        }
        DropEarlierTables(host, drop);
      });
  DropAllTables(host, drop);
  return tally;
}

// The fill's store against a host thread that mutes the channel: each round
// Init fills one channel of a new table while a host thread sets that
// channel's mute flag in the host's own memory, with a plain store, and then
// reports ChangeMute(0, 1). The two meet inside the host's GetVolume(0), and
// one of them then waits a delay swept over 0-63 pauses before it goes on:
// the fill's thread returns the level, which the fill stores before it asks
// IsMute(0); the host thread stores its flag and reports. In any order the
// channel ends muted, so the next check must answer true and deliver the
// level negated: either the fill reads the flag set, or the report reads the
// level stored. A processor may keep each side's store waiting in its store
// buffer while that side reads what the other one stores; then the fill
// reads "not muted", the report reads the table's 0 before the fill's level
// and finds nothing to change, and the level is delivered unmuted. init and
// check are the plug-in's, reaching host (current, and the host library's
// entry routed to it); drop releases a table no Check can reach any more.
template <class InitFn, class CheckFn, class DropFn>
RaceTally RaceMuteAgainstTheFill(QuietHost& host, InitFn init, CheckFn check, DropFn drop, long maxRounds,
                                 std::chrono::milliseconds maxTime) {
  constexpr int kUnset = 0x5A5A5A5A;  // in the checked array before each round
  constexpr long kDelays = 64;
  struct Round {
    Meeting meeting;
    long round = 0;
    int fillDelay = 0;  // pauses after the meeting, on the fill's thread
  } state;
  host.channels.assign(1, FakeChannel{});
  host.context = &state;
  host.onGetVolume = [](void* context, int) {
    Round& r = *static_cast<Round*>(context);
    r.meeting.Meet(r.round);
    Spin(r.fillDelay);
  };
  auto levelOf = [](long round) { return static_cast<int>(1 + round % 1000); };
  auto delayOf = [](long round) { return static_cast<int>(round / 2 % kDelays); };
  QuietArray initArray, checkArray(1);
  RaceTally tally;
  tally.rounds = RunRounds(
      maxRounds, maxTime,
      [&](long round) {
        host.channels[0].level = levelOf(round);
        host.SetMute(0, 0);
        state.round = round;
        state.fillDelay = round % 2 == 0 ? delayOf(round) : 0;
        checkArray.values[0] = kUnset;
      },
      [&](int which, long round) {
        if (which == 0) {
          init(&initArray);
          return;
        }
        state.meeting.Meet(round);
        if (round % 2 != 0) Spin(delayOf(round));
        host.SetMute(0, 1);
        host.callback->ChangeMute(0, 1);
      },
      [&](long round) {
        const bool changed = check(&checkArray) != 0;
        if (!changed || checkArray.values[0] != -levelOf(round)) {
          Tally(tally, "round " + std::to_string(round) + ", " + std::to_string(delayOf(round)) +
                           " pauses on the " + (round % 2 == 0 ? "fill's" : "host's") +
                           " side: " + (changed ? std::to_string(checkArray.values[0]) : "no change") +
                           " where " + std::to_string(-levelOf(round)) + ", muted, was due");
        }
        DropEarlierTables(host, drop);
      });
  DropAllTables(host, drop);
  return tally;
}

class Races : public PluginTest {
protected:
  // For rounds of Init: a host that logs nothing, reached through the host
  // library in place of the fake host.
  QuietHost& Quiet() {
    quiet_.Install();
    library->Install(&QuietHost::Entry);
    return quiet_;
  }

private:
  QuietHost quiet_;
};

// Prints the rounds run and how many of them went wrong; any is a failure.
void ExpectNoLoss(const RaceTally& tally, const char* what) {
  std::printf("%ld rounds, %ld %s\n", tally.rounds, tally.losses, what);
  EXPECT_EQ(0, tally.losses) << tally.firstLosses;
}

TEST_F(Races, TwoThreadsReportingOnOneChannelKeepBothReports) {
  Start({{10, 0, 0}});
  const RaceTally tally = RaceTwoReports(callback(), plugin.Check, 400000, 2000ms);
  ExpectNoLoss(tally, "lost a report");
}

TEST_F(Races, AReportDuringTheCopyReachesTheArrayByTheNextCheck) {
  Start({{10, 0, 0}, {20, 0, 0}});
  const RaceTally tally = RaceCheckAgainstAReport(callback(), plugin.Check, 1000000, 2000ms);
  ExpectNoLoss(tally, "lost a report");
}

TEST_F(Races, APollerThroughoutInitLeavesEveryLevelToTheCheckAfterIt) {
  const RaceTally tally =
      RacePollerThroughoutInit(Quiet(), plugin.Init, plugin.Check, &Plugin::DropTable, 200000, 2000ms);
  ExpectNoLoss(tally, "lost a report or a level");
}

TEST_F(Races, AMuteSetAndReportedWhileTheFillAsksTheHostIsKept) {
  const RaceTally tally =
      RaceMuteAgainstTheFill(Quiet(), plugin.Init, plugin.Check, &Plugin::DropTable, 1000000, 2000ms);
  ExpectNoLoss(tally, "lost the mute");
}

}  // namespace
