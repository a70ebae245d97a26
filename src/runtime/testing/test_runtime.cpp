/*
 * Builds a runtime whose time, log and data folder a test controls, by turning the test options
 * into a RuntimeConfig and setting each frame's length just before running it.
 */
#include "runtime/testing/test_runtime.h"

namespace rt {

namespace {
RuntimeConfig MakeConfig(const TestRuntimeOptions& options, const std::filesystem::path& dataFolder) {
  RuntimeConfig config;
  config.assetsDir = options.assetsDir;
  config.dataDir = dataFolder;
  config.fixedFrameSeconds = 1.0 / 60.0;
  config.echoLog = options.echoLog;
  config.standardServices = options.standardServices;
  config.processorCount = options.processorCount;
  config.finishJobsEachFrame = options.finishJobsEachFrame;
  return config;
}
}  // namespace

// The TempFolder base is constructed before Runtime, so its path already exists when the
// configuration is made.
TestRuntime::TestRuntime(TestRuntimeOptions options) : Runtime(MakeConfig(options, TempFolder::path())) {
  logger().SetCapture(true);
  workClock_ = std::make_shared<ManualClock>();
  SetWorkClock(workClock_);
}

void TestRuntime::Step(double seconds) {
  SetNextFrameSeconds(seconds);
  Runtime::Step();
}

void TestRuntime::StepFrames(int frames, double secondsPerFrame) {
  for (int i = 0; i < frames; ++i) Step(secondsPerFrame);
}

}  // namespace rt
