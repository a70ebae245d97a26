// A runtime for tests: exact frame time, a captured log, a temporary data folder that is removed afterwards.
//
//   rt::TestRuntime rt;
//   auto& o = rt.CreateObject("probe");
//   rt.Step(0.02);   // one frame of exactly 20 ms
//   EXPECT_TRUE(rt.logger().Contains(rt::LogLevel::Error, "..."));
#pragma once

#include <filesystem>
#include <memory>

#include "runtime/loop/runtime.h"
#include "runtime/testing/temp_folder.h"

namespace rt {

struct TestRuntimeOptions {
  std::filesystem::path assetsDir;  // empty: the build's assets folder
  bool echoLog = false;
  bool standardServices = true;
  int processorCount = 0;  // the background work's thread count; 0: the device's
  bool finishJobsEachFrame = false;
};

// The data folder is a base so that it outlives the runtime, whose shutdown may still write into it.
class TestRuntime : private TempFolder, public Runtime {
 public:
  explicit TestRuntime(TestRuntimeOptions options = {});

  using Runtime::Step;
  // One frame lasting exactly `seconds` of real time (game time is scaled as usual).
  void Step(double seconds);
  void StepFrames(int frames, double secondsPerFrame = 1.0 / 60.0);

  const std::filesystem::path& dataFolder() const { return TempFolder::path(); }
  // The clock budget stopwatches read; advance it to simulate work taking time.
  ManualClock& manualWorkClock() { return *workClock_; }

 private:
  std::shared_ptr<ManualClock> workClock_;
};

}  // namespace rt
