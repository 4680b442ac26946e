#pragma once
// A plug-in session against a FakeHost reached through the tests' host
// library, on the plug-in of this build (support/Plugin.h): the linked core,
// or the DLL under Wine, where each case runs in a process of its own (one
// CTest test per case) because the DLL keeps itself loaded, globals and all,
// from its first Init. The tables the session made are dropped at the end.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "hostlib/HostLibrary.h"
#include "level/VolChange.h"
#include "support/FakeHost.h"
#include "support/Plugin.h"

class PluginTest : public testing::Test {
protected:
  // With the host library of that kind loaded, or none (no Kestrune in the
  // process); its entry answers with this test's host.
  explicit PluginTest(std::optional<HostLibrary::Kind> kind = HostLibrary::Kind::WithEntry) {
    if (kind) {
      library.emplace(*kind);
      library->Install(&FakeHost::Entry);
    }
    host.Install();
  }

  ~PluginTest() override { Plugin::DropTables(host.registry.added); }

  void SetUp() override {
    if (library) {
      ASSERT_TRUE(library->loaded()) << "Kestrune in a folder beside the test program";
    }
    ASSERT_TRUE(plugin.loaded()) << Plugin::kWhere;
  }

  // Runs Init with these channels and clears the log it made.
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

  std::optional<HostLibrary> library;
  FakeHost host;
  FakeIntArray array{&host.log};
  Plugin plugin;
};

// A table the host was handed, read as the plug-in lays it out
// (level/VolChange.h): the same in the linked core and, built by the same
// compiler from the same header, in the DLL.
inline const VolChange& TableOf(const IChangeVolumeCallback* callback) {
  return *static_cast<const VolChange*>(callback);
}
inline const VolChange& TableOf(const IInterface* object) { return *static_cast<const VolChange*>(object); }

// Its signed levels; none once released.
inline std::vector<int> Levels(const VolChange& table) {
  if (table.pVolume == nullptr) return {};
  return {table.pVolume, table.pVolume + table.nCount};
}
