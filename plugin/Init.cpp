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

  int count = pVolumeControl->GetVolumeCount();
  if (count < 0) count = 0;

  // Made before the host sees any of it, so that a failed allocation changes
  // nothing: neither the array, nor g_pVolChange, nor what the host holds.
  VolChange* table = NewTable(count);
  if (table == nullptr) return;

  array->Alloc(&count, 1);
  g_pVolChange = table;
  pRegistry->AddInterface(table);
  pVolumeControl->SetChangeVolumeCallback(table);

  // From here the host may report changes from another thread: a report for a
  // channel not yet filled is overwritten by the fill, its raised flag stays.
  for (int i = 0; i < count; ++i) {
    int* element = array->GetPtr(i);
    const int v = pVolumeControl->GetVolume(i);
    if (element != nullptr) *element = v;
    std::atomic_ref<int> level(table->pVolume[i]);
    level.store(v, std::memory_order_relaxed);
    if (pVolumeControl->IsMute(i) || pVolumeControl->IsSubMute(i)) {
      level.store(Negate(v), std::memory_order_relaxed);
    }
  }
}
