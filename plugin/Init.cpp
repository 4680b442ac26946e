#include "host/IHostInterface.h"
#include "host/IInterfaceRegistry.h"
#include "host/IVolumeControl.h"
#include "platform/platform.h"
#include "plugin/GetOrvoIF.h"
#include "plugin/KeepLoaded.h"
#include "plugin/LatestTable.h"
#include "plugin/NewTable.h"
#include "plugin/exports.h"

extern "C" void Init(IIntArray* array) noexcept {
  if (array == nullptr) return;

  IHostInterface* pHost = GetOrvoIF();
  if (pHost == nullptr) return;
  // Both asked for before either is checked, so the host is asked the same
  // two questions in the same order whatever it answers.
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
  VolChange* pTable = NewTable(count);
  if (pTable == nullptr) return;

  int dims = count;  // the host's to read during the call; the fill keeps to count
  array->Alloc(&dims, 1);
  // Until the fill is done, and every fill of an Init called from inside the
  // host's calls below, Check answers false: it reads no table, or on two
  // threads at once only one that another Init has filled.
  BeginFill(pTable);
  // The host is about to hold the table, whose vtables live in this module.
  KeepLoaded();
  pRegistry->AddInterface(pTable);
  pVolumeControl->SetChangeVolumeCallback(pTable);

  // From here the host may report changes, from inside its calls below or
  // from another thread: a report for a channel not yet filled is overwritten
  // by the fill, one made once its level is stored stays (but for an unmute
  // made after the host answered a mute question true, which the mark below
  // undoes); its raised flag stays either way. StoreLevel's locked exchange
  // puts the level in memory before the host is asked the mute questions.
  for (int i = 0; i < count; ++i) {
    int* pElement = array->GetPtr(i);
    const int v = pVolumeControl->GetVolume(i);
    if (pElement != nullptr) *pElement = v;  // the plain level, never negated
    pTable->StoreLevel(i, v);
    // Negative in magnitude, so that a report made while the host answered
    // keeps its level, and one already muted stays muted.
    if (pVolumeControl->IsMute(i) || pVolumeControl->IsSubMute(i)) pTable->MarkMuted(i);
  }

  EndFill();
}
