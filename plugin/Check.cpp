#include <atomic>

#include "level/SyncPoint.h"
#include "plugin/LatestTable.h"
#include "plugin/exports.h"

namespace {

// The changed path, kept out of line so the no-change path stays a load and a
// test with nothing to save.
[[gnu::noinline]] bool CopyLevels(VolChange* pSeen, IIntArray* array) {
  // None while Init fills a table: answered false, that table is delivered next.
  bool owed = false;
  VolChange* pTable = TableToCopy(pSeen, &owed);
  if (pTable == nullptr) return false;
  // No array: the change stays pending.
  if (array == nullptr) return false;
  // Held in a register for the copy: only Release changes pVolume, and it
  // empties nCount too, which the copy rereads after each host call anyway.
  int* pLevels = pTable->pVolume;
  if (pLevels == nullptr) return false;  // released: its levels are gone for good
  // Lowered before the copy, so a report landing during the copy raises it
  // again and reaches the array on the next Check. Acquire pairs with the
  // reports' release: the levels read below are at least those flagged. A
  // Check that began during the fill delivers the filled table even with its
  // flag down.
  if (!std::atomic_ref<bool>(pTable->bChange).exchange(false, std::memory_order_acquire) && !owed)
    return false;
  FADEWATCH_SYNC_POINT(SyncPoint::CheckLowered);
  for (int i = 0; i < array->GetSize() && i < pTable->nCount; ++i) {
    int* pElement = array->GetPtr(i);
    // The count is read after the host's call, which may have released the
    // table: below it, the levels are still there.
    if (pElement == nullptr || i >= pTable->nCount) [[unlikely]] {
      continue;
    }
    *pElement = std::atomic_ref<int>(pLevels[i]).load(std::memory_order_relaxed);
  }
  return true;
}

}  // namespace

// Aligned to a cache line: the host may call it in a tight loop, and its few
// instructions are then fetched in one go wherever the linker puts it.
extern "C" [[gnu::aligned(64)]] bool Check(IIntArray* array) noexcept {
  // Acquire pairs with Init's release, for a host that polls on another thread.
  VolChange* pTable = std::atomic_ref<VolChange*>(g_pVolChange).load(std::memory_order_acquire);
  if (pTable == nullptr) [[unlikely]] {
    return false;
  }
  if (!std::atomic_ref<bool>(pTable->bChange).load(std::memory_order_relaxed)) [[likely]] {
    return false;
  }
  return CopyLevels(pTable, array);
}
