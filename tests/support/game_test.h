// Fixture for tests of game components: a test runtime (exact frames, captured log, temporary data
// folder) with the component types of the world registered: the runtime's, core's, the mesher's and the
// save files' (the chunk template carries all of them), the player's (the world scene and the block
// templates carry them) and the multiplayer start-up's (the world scene carries it).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/core_components.h"
#include "gameplay/gameplay_components.h"
#include "meshing/meshing_components.h"
#include "network/network_components.h"
#include "persistence/persistence_components.h"
#include "runtime/runtime_components.h"
#include "runtime/testing/test_runtime.h"

class GameTest : public ::testing::Test {
 protected:
  GameTest() : runtime(Registered()) {}

  bool Logged(rt::LogLevel level, const std::string& text) const { return runtime.logger().Contains(level, text); }
  int Errors() const { return runtime.logger().Count(rt::LogLevel::Error); }

  rt::TestRuntime runtime;

 private:
  static rt::TestRuntimeOptions Registered() {
    rt::RegisterRuntimeComponents();
    RegisterCoreComponents();
    RegisterMeshingComponents();
    RegisterPersistenceComponents();
    RegisterGameplayComponents();
    RegisterNetworkComponents();
    return {};
  }
};
