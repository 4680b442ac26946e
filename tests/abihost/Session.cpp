/*
 * Joins the two directions of calls between host and plug-in. Calls out go to the exports the
 * constructor looked up, or to a place in an object the plug-in handed over; calls in arrive at a
 * static entry, which finds the session through a global pointer. Configure must come first,
 * because the constructor loads from the paths it stored.
 */
#include "Session.h"

#include "AbiCall.h"
#include "Win32.h"

namespace {
const char* g_pluginPath = nullptr;
const char* g_hostFolder = nullptr;
Session* g_session = nullptr;

using RouteFn = void(__cdecl*)(GetInterfaceFn entry);

const char* PlaceName(unsigned place) {
  switch (place) {
    case kChangeVolume: return "ChangeVolume";
    case kChangeMute: return "ChangeMute";
    case kChangeSubMute: return "ChangeSubMute";
    default: return "an unknown report";
  }
}

void LoadHostLibrary(HostLibrary library) {
  if (library == HostLibrary::None) return;
  char path[1024];
  const char* folder = library == HostLibrary::WithEntry ? "with-entry" : "without-entry";
  const int n = _snprintf(path, sizeof path, "%s\\%s\\Kestrune.dll", g_hostFolder, folder);
  // _snprintf answers a negative number when the text does not fit, and exactly the buffer size
  // when only the terminator does not; both are refused.
  if (n < 0 || n >= static_cast<int>(sizeof path)) FailAndExit("host library path too long");
  void* module = LoadLibraryA(path);
  if (module == nullptr) FailAndExit("cannot load %s", path);
  const auto route = reinterpret_cast<RouteFn>(GetProcAddress(module, "KestruneRoute"));
  if (route == nullptr) FailAndExit("%s lacks KestruneRoute", path);
  route(&Session::Entry);
}
}  // namespace

// Keeps the pointers, not copies, so both strings must stay valid until the constructor has used
// them.
void Session::Configure(const char* pluginPath, const char* hostFolder) {
  g_pluginPath = pluginPath;
  g_hostFolder = hostFolder;
}

Session::Session(HostLibrary library) {
  // Set before anything loads, since Entry dereferences it and can be reached once it is routed.
  g_session = this;
  LoadHostLibrary(library);
  void* plugin = LoadLibraryA(g_pluginPath);
  if (plugin == nullptr) FailAndExit("cannot load the plug-in %s", g_pluginPath);
  init_ = reinterpret_cast<const void*>(GetProcAddress(plugin, "Init"));
  check_ = reinterpret_cast<const void*>(GetProcAddress(plugin, "Check"));
  if (init_ == nullptr || check_ == nullptr) FailAndExit("the plug-in does not export Init and Check");
}

void* __cdecl Session::Entry(const Guid* iid) {
  Session* session = g_session;
  const char* name = IdentifierName(iid);
  if (name == nullptr) {
    FailUnknownIdentifier("GetInterface", iid);
    session->log.Add("GetInterface(unknown)");
    return nullptr;
  }
  session->log.Add("GetInterface(%s)", name);
  if (memcmp(iid, &kIidHostInterface, sizeof(Guid)) != 0) {
    Fail("GetInterface(%s): the entry hands out only IHostInterface", name);
    return nullptr;
  }
  return session->entryAnswersHost ? static_cast<IHostInterface*>(&session->host) : nullptr;
}

void Session::Init(Array& array) {
  // Lowered here as well, so that a second Init finds the same objects live again.
  volume.retired = registry.retired = host.retired = false;
  CallCdecl("Init", init_, reinterpret_cast<uintptr_t>(static_cast<IIntArray*>(&array)));
  // An element lent by the last GetPtr has no later array call to take it in.
  array.Settle();
  volume.retired = registry.retired = host.retired = true;
}

bool Session::Check(Array& array) {
  const uint32_t eax =
      CallCdecl("Check", check_, reinterpret_cast<uintptr_t>(static_cast<IIntArray*>(&array)));
  array.Settle();
  // A bool fills only the low byte: eax 0x12345601 gives 1, while a low byte of 2 counts a failure
  // and still returns true.
  const uint8_t answer = eax & 0xFF;
  if (answer > 1) Fail("Check answered the byte %u, not 0 or 1", answer);
  return answer != 0;
}

void Session::ReportTo(IChangeVolumeCallback* callback, unsigned place, int index, uint32_t argument) {
  if (callback == nullptr) FailAndExit("%s with no callback handed over", PlaceName(place));
  // A negative index keeps its bits: -1 goes out as 0xFFFFFFFF.
  CallPlace(PlaceName(place), callback, place, 2, static_cast<uint32_t>(index), argument);
}

uint32_t Session::CallInterface(unsigned place) {
  if (registry.added == nullptr) FailAndExit("no IInterface handed over");
  return CallPlace(place == kAddRef ? "AddRef" : "Release", registry.added, place, 0);
}

bool Session::HostLibraryLoaded() { return GetModuleHandleA("Kestrune") != nullptr; }
