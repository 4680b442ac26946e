#include "plugin/LatestTable.h"

#include <atomic>

#include "level/SyncPoint.h"

constinit VolChange* g_pVolChange = nullptr;

namespace {

// A table that only Check reads, with its flag raised or lowered for good.
// Never handed to the host, never released.
constexpr VolChange StandIn(bool raised) {
  VolChange table;
  table.pVolume = nullptr;
  table.bChange = raised;
  table.nCount = 0;
  return table;
}
constinit VolChange g_filling = StandIn(true);          // every Check during the fill reaches TableToCopy
constinit VolChange g_fillingChecked = StandIn(false);  // a Check already answered false for this fill

// Fills begun and not yet ended, and the table of the one that began last.
constinit unsigned g_fillsOpen = 0;
constinit VolChange* g_pLastBegun = nullptr;

std::atomic_ref<VolChange*> Latest() { return std::atomic_ref<VolChange*>(g_pVolChange); }
std::atomic_ref<unsigned> FillsOpen() { return std::atomic_ref<unsigned>(g_fillsOpen); }
std::atomic_ref<VolChange*> LastBegun() { return std::atomic_ref<VolChange*>(g_pLastBegun); }

bool IsStandIn(const VolChange* pTable) { return pTable == &g_filling || pTable == &g_fillingChecked; }

}  // namespace

void BeginFill(VolChange* pTable) noexcept {
  // Counted before it is named, so that an EndFill that finds pTable named
  // and brings the count to zero knows this fill has ended too.
  FillsOpen().fetch_add(1);
  FADEWATCH_SYNC_POINT(SyncPoint::FillCounted);
  LastBegun().store(pTable, std::memory_order_release);
  // One attempt: it fails only when a Check noted the fill meanwhile, or when
  // on another thread a fill that ended before this one was counted published
  // its complete table.
  VolChange* pSeen = Latest().load();
  if (!IsStandIn(pSeen)) Latest().compare_exchange_strong(pSeen, &g_filling);
}

void EndFill() noexcept {
  // Read before the count drops: once it is zero another fill may begin and
  // name a table not yet filled.
  VolChange* const pTable = LastBegun().load(std::memory_order_acquire);
  if (FillsOpen().fetch_sub(1) != 1) return;  // the last fill open publishes
  VolChange* pSeen = Latest().load();
  FADEWATCH_SYNC_POINT(SyncPoint::FillsClosed);
  do {
    // Raised before the table is published, so the first Check to read it
    // delivers it.
    if (pSeen == &g_fillingChecked)
      std::atomic_ref<bool>(pTable->bChange).store(true, std::memory_order_release);
  } while (!Latest().compare_exchange_weak(pSeen, pTable));  // again if a Check noted the fill meanwhile
}

VolChange* TableToCopy(VolChange* pSeen, bool* pOwed) noexcept {
  if (pSeen != &g_filling) [[likely]] {
    return pSeen;
  }
  FADEWATCH_SYNC_POINT(SyncPoint::CheckFoundFilling);
  if (Latest().compare_exchange_strong(pSeen, &g_fillingChecked)) return nullptr;  // noted
  if (pSeen == &g_fillingChecked) return nullptr;                                  // another Check noted it
  *pOwed = true;  // the fill ended meanwhile: its table
  return pSeen;
}
