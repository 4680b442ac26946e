// Fills that overlap, step by step: an Init from inside the host's calls
// during another (the inner one begins last and ends first), and Inits on two
// threads at once (the one that began last may end last). The table of the
// fill that began last is the one Check reads; a Check during either fill
// has it delivered by the next one.
#include "plugin/LatestTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "plugin/NewTable.h"
#include "plugin/exports.h"
#include "support/FakeHost.h"

namespace {

struct Overlap {
  const char* name;
  const char* steps;  // b, c: that fill begins; B, C: it ends; k: a Check, which must answer false
  char reads;         // whose table Check reads at the end
  bool delivered;     // whether the first Check at the end answers true
};

const Overlap kOverlaps[] = {
    {"one fill", "bB", 'b', false},
    {"one fill with a Check", "bkB", 'b', true},
    {"nested", "bcCB", 'c', false},
    {"nested, a Check before the inner fill", "bkcCB", 'c', true},
    {"nested, a Check during the inner fill", "bckCB", 'c', true},
    {"siblings", "bcBC", 'c', false},
    {"siblings, a Check between their ends", "bcBkC", 'c', true},
    {"siblings, a Check before the second begins", "bkcBC", 'c', true},
};

TEST(LatestTable, OfOverlappingFillsTheOneThatBeganLastIsRead) {
  for (const Overlap& o : kOverlaps) {
    SCOPED_TRACE(o.name);
    g_pVolChange = nullptr;
    VolChange* tables[2] = {NewTable(1), NewTable(1)};
    unsigned tickets[2] = {};
    FakeIntArray array(nullptr, {-7});
    for (const char* step = o.steps; *step != '\0'; ++step) {
      switch (*step) {
        case 'b':
        case 'c': tickets[*step - 'b'] = BeginFill(); break;
        case 'B':
        case 'C': EndFill(tables[*step - 'B'], tickets[*step - 'B']); break;
        case 'k': EXPECT_FALSE(Check(&array)) << "a Check at step " << step - o.steps; break;
      }
    }
    EXPECT_EQ(tables[o.reads - 'b'], g_pVolChange);
    EXPECT_EQ(o.delivered, Check(&array));
    EXPECT_EQ(o.delivered ? 0 : -7, array.values[0]);
    EXPECT_FALSE(Check(&array));
    for (VolChange* table : tables) {
      table->Release();
      std::free(table);
    }
  }
  g_pVolChange = nullptr;
}

}  // namespace
