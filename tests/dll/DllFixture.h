#pragma once
// The real plug-in DLL in a host of ours: the tests' host library, its entry
// routed to a FakeHost, then the DLL loaded from the path the build gives
// (FADEWATCH_DLL). The DLL keeps itself loaded from its first Init to the end
// of the process, globals and all, so each case runs in a process of its own
// (one CTest test per case).
#include <gtest/gtest.h>

#include "support/FakeHost.h"
#include "support/HostLibrary.h"
#include "support/PluginLibrary.h"

class DllTest : public testing::Test {
protected:
  DllTest() {
    library.Install(&FakeHost::Entry);
    host.Install();
  }

  void SetUp() override {
    ASSERT_TRUE(library.loaded()) << "with-entry\\Kestrune.dll beside the test program";
    ASSERT_TRUE(plugin.loaded()) << FADEWATCH_DLL;
  }

  // Init with these channels; the log it made is cleared.
  void Start(std::vector<FakeChannel> channels) {
    host.volume.SetChannels(std::move(channels));
    plugin.Init(&array);
    ASSERT_NE(nullptr, host.volume.callback) << "Init handed over no callback";
    ASSERT_FALSE(host.registry.added.empty()) << "Init handed the registry nothing";
    host.log.clear();
  }

  // What the host was given last: the table's two parts.
  IChangeVolumeCallback* callback() const { return host.volume.callback; }
  IInterface* object() const { return host.registry.added.back(); }

  HostLibrary library;
  FakeHost host;
  FakeIntArray array{&host.log};
  PluginLibrary plugin{FADEWATCH_DLL};
};
