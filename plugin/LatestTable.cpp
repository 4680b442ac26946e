#include "plugin/LatestTable.h"

#include <atomic>

#include "level/SyncPoint.h"
#include "plugin/exports.h"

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

// The ticket of the fill that began last.
constinit unsigned g_lastFill = 0;

std::atomic_ref<VolChange*> Latest() { return std::atomic_ref<VolChange*>(g_pVolChange); }

}  // namespace

unsigned BeginFill() noexcept {
  const unsigned ticket = std::atomic_ref<unsigned>(g_lastFill).fetch_add(1) + 1;
  FADEWATCH_SYNC_POINT(SyncPoint::FillTicketTaken);
  // Hidden only while this fill is the last begun: a later one that began,
  // and perhaps published, since the ticket was taken has the last word.
  VolChange* pSeen = Latest().load();
  while (pSeen != &g_fillingChecked && std::atomic_ref<unsigned>(g_lastFill).load() == ticket &&
         !Latest().compare_exchange_weak(pSeen, &g_filling)) {
  }
  return ticket;
}

void EndFill(VolChange* pTable, unsigned ticket) noexcept {
  VolChange* pSeen = Latest().load();
  do {
    if (std::atomic_ref<unsigned>(g_lastFill).load() != ticket) return;  // the later fill publishes
    // Raised before the table is published, so the first Check to read it
    // delivers it.
    if (pSeen != &g_filling) std::atomic_ref<bool>(pTable->bChange).store(true, std::memory_order_release);
  } while (!Latest().compare_exchange_weak(pSeen, pTable));
}

VolChange* TableToCopy(VolChange* pSeen) noexcept {
  if (pSeen != &g_filling) [[likely]] {
    return pSeen;
  }
  while (!Latest().compare_exchange_weak(pSeen, &g_fillingChecked)) {
    if (pSeen == &g_fillingChecked) return nullptr;  // another Check noted it
    if (pSeen != &g_filling) return pSeen;           // the fill ended meanwhile: its table
  }
  return nullptr;
}
