// The program's window and everything that draws into it: the world renderer, the GUI drawer and the
// window service that shows each frame, joined to a runtime. The same set runs offscreen (no display needed)
// to take screenshots.
#pragma once

#include <filesystem>
#include <memory>

#include "runtime/platform/window.h"

namespace rt {
class Runtime;
class SdlInput;
namespace platform {
class WindowService;
}
}  // namespace rt

class Desktop {
 public:
  struct Options {
    bool offscreen = false;
    // Take keys, mouse and touch from the window; off when a script plays the input.
    bool deviceInput = true;
  };

  // Opens the window and adds the drawing services to `runtime`; nullptr (with the reason logged) when no
  // window or GL context can be had. The Desktop must outlive the runtime's services: declare it before the
  // runtime.
  static std::unique_ptr<Desktop> Open(rt::Runtime& runtime, const Options& options);

  // Keep a copy of each frame from now on, for SaveScreenshot. Reading a frame back costs time, so a run
  // that knows its length asks only for the last one.
  void KeepFrames(bool on);
  // Writes the last kept frame as a PNG; logs and returns false when there is none or it cannot be written.
  bool SaveScreenshot(const std::filesystem::path& path) const;

 private:
  explicit Desktop(std::unique_ptr<rt::platform::Window> window) : window_(std::move(window)) {}
  void AttachServices(rt::Runtime& runtime, const Options& options);

  std::unique_ptr<rt::platform::Window> window_;
  rt::platform::WindowService* windowService_ = nullptr;
};
