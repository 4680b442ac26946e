#pragma once
// A plug-in session against a FakeHost reached through the tests' host
// library, with g_pVolChange cleared before and after. The tables the session
// made are freed at the end, which the plug-in itself never does, so that the
// leak checker sees only what the code under test loses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "plugin/exports.h"
#include "support/FakeHost.h"
#include "support/HostLibrary.h"

class PluginTest : public testing::Test {
protected:
  PluginTest() {
    g_pVolChange = nullptr;
    library.Install(&FakeHost::Entry);
    host.Install();
  }

  ~PluginTest() override {
    for (IInterface* object : host.registry.added) {
      auto* table = static_cast<VolChange*>(object);
      table->Release();
      std::free(table);
    }
    g_pVolChange = nullptr;
  }

  // Runs Init with these channels and clears the log it made.
  void Start(std::vector<FakeChannel> channels) {
    host.volume.SetChannels(std::move(channels));
    Init(&array);
    host.log.clear();
  }

  // The calls made on the array since the log was last cleared.
  std::vector<std::string> ArrayCalls() const {
    std::vector<std::string> calls;
    std::copy_if(host.log.begin(), host.log.end(), std::back_inserter(calls),
                 [](const std::string& call) { return call.rfind("array.", 0) == 0; });
    return calls;
  }

  std::vector<int> Levels(const VolChange* table) const {
    return {table->pVolume, table->pVolume + table->nCount};
  }

  HostLibrary library;
  FakeHost host;
  FakeIntArray array{&host.log};
};
