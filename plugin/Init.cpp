#include <atomic>

#include "host/IHostInterface.h"
#include "host/IInterfaceRegistry.h"
#include "host/IVolumeControl.h"
#include "platform/platform.h"
#include "plugin/GetOrvoIF.h"
#include "plugin/NewTable.h"
#include "plugin/exports.h"

constinit VolChange* g_pVolChange = nullptr;

extern "C" void Init(IIntArray* array) noexcept {
  if (array == nullptr) return;

  IHostInterface* pHost = GetOrvoIF();
  if (pHost == nullptr) return;
  auto* pVolumeControl = static_cast<IVolumeControl*>(pHost->FindInterface(&IID_IVolumeControl));
  auto* pRegistry = static_cast<IInterfaceRegistry*>(pHost->FindInterface(&IID_IInterfaceRegistry));
  if (pVolumeControl == nullptr) {
    OutputDebugStringA(
        "\x81\xA1"
        "ERROR - pVolumeControl==NULL - Init FindInterface\n");
    return;
  }
  if (pRegistry == nullptr) {
    OutputDebugStringA(
        "\x81\xA1"
        "ERROR - pRegistry==NULL - Init FindInterface\n");
    return;
  }

  const int reported = pVolumeControl->GetVolumeCount();
  const int count = reported > 0 ? reported : 0;

  // Made before the host sees any of it, so that a failed allocation changes
  // nothing: neither the array, nor g_pVolChange, nor what the host holds.
  VolChange* table = NewTable(count);
  if (table == nullptr) return;

  int dims = count;  // the host's to read during the call; the fill keeps to count
  array->Alloc(&dims, 1);
  std::atomic_ref<VolChange*>(g_pVolChange).store(table, std::memory_order_release);
  pRegistry->AddInterface(table);
  pVolumeControl->SetChangeVolumeCallback(table);

  // From here the host may report changes from another thread: a report for a
  // channel not yet filled is overwritten by the fill, its raised flag stays.
  for (int i = 0; i < count; ++i) {
    int* element = array->GetPtr(i);
    const int v = pVolumeControl->GetVolume(i);
    if (element != nullptr) *element = v;
    const bool muted = pVolumeControl->IsMute(i) || pVolumeControl->IsSubMute(i);
    // Stored after the host's answers, while the table still has its levels:
    // the host may release them from inside one of its own calls.
    if (i < table->nCount) [[likely]] {
      std::atomic_ref<int>(table->pVolume[i]).store(muted ? Negate(v) : v, std::memory_order_relaxed);
    }
  }
}
