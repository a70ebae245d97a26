#include "runtime/testing/test_runtime.h"

#include <unistd.h>

#include <atomic>
#include <string>
#include <system_error>

namespace rt {

namespace detail {
TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  std::error_code ec;
  path = std::filesystem::temp_directory_path(ec) /
         ("voxaria-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path, ec);
  std::filesystem::create_directories(path, ec);
}
TempFolder::~TempFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}
}  // namespace detail

namespace {
RuntimeConfig MakeConfig(const TestRuntimeOptions& options, const std::filesystem::path& dataFolder) {
  RuntimeConfig config;
  config.assetsDir = options.assetsDir;
  config.dataDir = dataFolder;
  config.fixedFrameSeconds = 1.0 / 60.0;
  config.echoLog = options.echoLog;
  config.standardServices = options.standardServices;
  config.processorCount = options.processorCount;
  return config;
}
}  // namespace

TestRuntime::TestRuntime(TestRuntimeOptions options) : Runtime(MakeConfig(options, path)) {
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
