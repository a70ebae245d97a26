// Fixture for tests of game components: a test runtime (exact frames, captured log, temporary data
// folder) with every game component type registered.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/game_components.h"
#include "runtime/testing/test_runtime.h"

class GameTest : public ::testing::Test {
 protected:
  GameTest() : runtime(Registered()) {}

  bool Logged(rt::LogLevel level, const std::string& text) const { return runtime.logger().Contains(level, text); }
  int Errors() const { return runtime.logger().Count(rt::LogLevel::Error); }

  rt::TestRuntime runtime;

 private:
  static rt::TestRuntimeOptions Registered() {
    RegisterGameComponents();
    return {};
  }
};
