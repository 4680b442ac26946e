#include "plugin/LatestTable.h"

#include <atomic>

#include "plugin/exports.h"

constinit VolChange* g_pVolChange = nullptr;

namespace {

// Never handed to the host, never released: only Check reads their flags.
constinit VolChange g_filling = [] {
  VolChange table;
  table.pVolume = nullptr;
  table.bChange = true;  // every Check during the fill reaches TableToCopy
  table.nCount = 0;
  return table;
}();
constinit VolChange g_fillingChecked = [] {
  VolChange table;
  table.pVolume = nullptr;
  table.bChange = false;  // a Check already answered false for this fill
  table.nCount = 0;
  return table;
}();

std::atomic_ref<VolChange*> Latest() { return std::atomic_ref<VolChange*>(g_pVolChange); }

}  // namespace

void BeginFill() noexcept {
  VolChange* pSeen = Latest().load(std::memory_order_relaxed);
  while (pSeen != &g_fillingChecked &&
         !Latest().compare_exchange_weak(pSeen, &g_filling, std::memory_order_acq_rel)) {
  }
}

void EndFill(VolChange* pTable) noexcept {
  VolChange* pSeen = &g_filling;
  if (Latest().compare_exchange_strong(pSeen, pTable, std::memory_order_acq_rel)) return;
  if (pSeen != &g_fillingChecked) return;  // another Init's table, made during this fill
  // Raised before the table is published, so the first Check to read it
  // delivers it.
  std::atomic_ref<bool>(pTable->bChange).store(true, std::memory_order_release);
  Latest().compare_exchange_strong(pSeen, pTable, std::memory_order_acq_rel);
}

VolChange* TableToCopy(VolChange* pSeen) noexcept {
  if (pSeen != &g_filling) [[likely]] {
    return pSeen;
  }
  while (!Latest().compare_exchange_weak(pSeen, &g_fillingChecked, std::memory_order_acq_rel)) {
    if (pSeen == &g_fillingChecked) return nullptr;  // another Check noted it
    if (pSeen != &g_filling) return pSeen;           // the fill ended meanwhile: its table
  }
  return nullptr;
}
