#pragma once
// One case's host: the host library loaded as the case asks, the plug-in
// loaded from its path, the host's objects, and every call into the plug-in
// made through the checking thunk. One session per process.
#include "Host.h"

enum class HostLibrary {
  None,          // no Kestrune loaded
  WithEntry,     // Kestrune with its entry GetInterface
  WithoutEntry,  // Kestrune without it
};

class Session {
public:
  // Where the plug-in and the two builds of the host library are.
  static void Configure(const char* pluginPath, const char* hostFolder);

  // Loads the library, routes its entry to this session, loads the plug-in.
  explicit Session(HostLibrary library);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Init(array) and Check(array) through the thunk. Check's answer must be
  // the byte 0 or 1. The host interfaces are live only during Init.
  void Init(Array& array);
  bool Check(Array& array);

  // A change report on the callback handed over last (or on the one given):
  // place kChangeVolume, kChangeMute or kChangeSubMute, with its second
  // argument exactly as given.
  void Report(unsigned place, int index, uint32_t argument) {
    ReportTo(volume.callback, place, index, argument);
  }
  void ReportTo(IChangeVolumeCallback* callback, unsigned place, int index, uint32_t argument);
  // AddRef or Release through the IInterface handed over last.
  uint32_t CallInterface(unsigned place);

  // Whether the host library is loaded, by its name.
  static bool HostLibraryLoaded();

  Log log;
  VolumeControl volume{&log};
  Registry registry{&log};
  HostInterface host{&log, &volume, &registry};
  bool entryAnswersHost = true;  // GetInterface answers null when false

  // The host library's entry GetInterface, routed here.
  static void* __cdecl Entry(const Guid* iid);

private:
  const void* init_ = nullptr;
  const void* check_ = nullptr;
};
