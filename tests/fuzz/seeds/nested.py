#!/usr/bin/env python3
"""Writes the fuzzer's seeds of Checks and Inits called from inside Init's
calls into corpus/. Each seed is spelled as the session reads it; the input
is the bytes its integers take, last read first, since the fuzzer reads
integers from the end."""
import pathlib

CORPUS = pathlib.Path(__file__).resolve().parent.parent / "corpus"

INIT, REPORT, POLL, RESHAPE, POLL_REENTERING = 0, 1, 5, 7, 8
ANY_CALLBACK = 64 | 16 | 8  # calls back anywhere, channels spelled out
NONE_ARRAY = 3
CALLS = ["FindVolumeControl", "FindRegistry", "GetVolumeCount", "Alloc", "AddInterface",
         "SetChangeVolumeCallback", "GetPtr", "GetVolume", "IsMute", "IsSubMute"]
VOLUME, MUTE, SUBMUTE = 0, 1, 2


class Seed:
    def __init__(self):
        self.read = []  # bytes in the order the session reads them

    def range(self, low, high, value):
        """As ConsumeIntegralInRange(low, high) reading value."""
        assert low <= value <= high
        span, offset, taken = high - low, 0, []
        while offset < 64 and span >> offset > 0:
            taken.append(offset)
            offset += 8
        v = value - low
        self.read += [(v >> (8 * (len(taken) - 1 - k))) & 0xFF for k in range(len(taken))]

    def byte(self, value):
        self.range(0, 255, value)

    def level(self, value):
        """As PickLevel: 0..100 only."""
        self.range(0, 5, 4)
        self.range(0, 100, value)

    def channel(self, index, count):
        """As PickIndex, for a channel of a table of count."""
        self.range(0, 7, 0)
        if count > 0:
            self.range(0, count - 1, index)

    def init(self, channels, array, reentries=None, tables=0):
        """An Init whose host spells out channels (level, mute, sub-mute) and
        calls back as reentries say (a list of callables taking the seed)."""
        self.byte(ANY_CALLBACK if reentries else 64 | 8)
        self.range(0, 7, 0)
        self.range(0, 16, len(channels))
        for level, mute, submute in channels:
            self.level(level)
            self.byte(mute)
            self.byte(submute)
        self.range(0, 3, array)
        if reentries:
            self.range(1, 6, len(reentries))
            for during, at, does in reentries:
                self.range(0, len(CALLS) - 1, CALLS.index(during))
                if during in ("GetPtr", "GetVolume", "IsMute", "IsSubMute"):
                    self.channel(at, len(channels))
                does(self, len(channels), tables)

    def operation(self, op):
        self.range(0, 8, op)

    def reshape(self, array, size):
        """Gives an array size elements, none hidden."""
        self.operation(RESHAPE)
        self.range(0, 2, array)
        self.range(0, 320, size)
        self.range(0, 4, 0)

    def write(self, name):
        (CORPUS / name).write_bytes(bytes(reversed(self.read)))


def check(array):
    def does(seed, count, tables):
        seed.range(0, 3, 0)
        seed.range(0, 3, array)
    return does


def report_own(change, index, arg):
    """A report on the table the Init under way handed over."""
    def does(seed, count, tables):
        seed.range(0, 3, 2)
        if tables:
            seed.byte(1)  # its own table, not an earlier one
        seed.byte(0)  # a report, not a Release
        seed.channel(index, count)
        seed.range(0, 2, change)
        if change == VOLUME:
            seed.level(arg)
        else:
            seed.byte(arg)
    return does


def report_earlier(table, change, index, arg, count_of_table):
    def does(seed, count, tables):
        seed.range(0, 3, 2)
        seed.byte(0)  # an earlier table
        seed.range(0, tables - 1, table)
        seed.byte(0)
        seed.channel(index, count_of_table)
        seed.range(0, 2, change)
        seed.byte(arg)
    return does


def nested_init(channels, array, reentries):
    def does(seed, count, tables):
        seed.range(0, 3, 1)
        seed.init(channels, array, reentries, tables)
    return does


def deliver(seed, arrays):
    """Checks with each array in turn, then once more with each."""
    for _ in range(2):
        for a in arrays:
            seed.operation(POLL)
            seed.range(0, 3, a)


FIVE = [(10, 0, 0), (40, 1, 0), (30, 0, 0), (25, 0, 1), (7, 0, 0)]
THREE = [(60, 0, 0), (70, 0, 1), (80, 0, 0)]

# Checks from inside Init's calls before the first table, with the host's
# array, another and none, one after a report: each answers false and leaves
# the array as it is;
# after Init one Check delivers 10, -40, 30, -25, 7 (channel 0's mute made
# inside SetChangeVolumeCallback is overwritten by the fill), the next none.
s = Seed()
s.operation(INIT)
s.init(FIVE, 0, [
    ("FindVolumeControl", 0, check(0)),
    ("Alloc", 5, check(1)),
    ("SetChangeVolumeCallback", 0, report_own(MUTE, 0, 1)),
    ("SetChangeVolumeCallback", 0, check(0)),
    ("GetVolume", 2, check(NONE_ARRAY)),
    ("IsSubMute", 3, check(0)),
])
deliver(s, [0])
# Then a Check with no array from inside a fill with no report at all: once
# Init returns, one Check delivers the filled table all the same, the next
# none.
s.operation(INIT)
s.init(THREE, 1, [("GetVolume", 1, check(NONE_ARRAY))], tables=1)
deliver(s, [1])
s.write("check-during-init")

# A second Init from inside the fill's IsMute(2), after a Check noted the
# fill: a Check from inside the inner fill answers false too, and once the
# inner Init returns its table (on the second array) is the latest, its flag
# raised. A Check from inside the outer fill's GetVolume(3) then reads that
# table and delivers 65, -70, 80 to the third array; the Checks after Init
# answer false. The mute on channel 2 made from inside IsSubMute(3) stays on
# the outer table, its flag raised, never delivered.
s = Seed()
s.reshape(2, 3)
s.operation(INIT)
s.init(FIVE, 0, [
    ("GetPtr", 1, check(0)),
    ("IsMute", 2, nested_init(THREE, 1, [("GetVolume", 1, check(1)),
                                         ("IsSubMute", 2, report_own(VOLUME, 0, 65))])),
    ("GetVolume", 3, check(2)),
    ("IsSubMute", 3, report_own(MUTE, 2, 1)),
])
deliver(s, [1, 0, 2])
s.write("init-during-fill")

# A second Init from inside Alloc, before the fill, with a Check inside its
# own fill: the outer Init's stand-in takes the inner table's place, and the
# outer table is the latest with its flag lowered, so every Check after Init
# answers false; the inner table keeps its raised flag. Then an Init with
# Inits from inside FindInterface (before its handover) and AddInterface
# (after it) and no Check during any fill: the second inner table is the
# latest, its flag lowered; a Check from inside the outer fill after it and
# the Checks after Init answer false; a mute reported on the first table
# from inside the fill stays there.
s = Seed()
s.operation(INIT)
s.init(FIVE, 0, [
    ("Alloc", 5, nested_init(THREE, 1, [("SetChangeVolumeCallback", 0, check(1))])),
])
deliver(s, [0, 1])
s.operation(INIT)
s.init(THREE, 2, [
    ("FindRegistry", 0, nested_init(FIVE, 1, [])),
    ("AddInterface", 0, nested_init(THREE, 0, [])),
    ("IsMute", 1, report_earlier(0, MUTE, 4, 1, 5)),
    ("IsSubMute", 2, check(2)),
], tables=2)
deliver(s, [2, 0, 1])
s.write("init-before-and-after-handover")
