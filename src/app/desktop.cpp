/*
 * Opens a window at the runtime's screen size, wraps it in a Desktop and gives the runtime three
 * services that work on that window. Window events pass through the window service to the GUI
 * drawer and, when device input is wanted, to the input backend as well. Frames that the window
 * service keeps are what SaveScreenshot writes out.
 */
#include "app/desktop.h"

#include "runtime/input/input_service.h"
#include "runtime/input/sdl_input.h"
#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"
#include "runtime/platform/window_service.h"
#include "runtime/render/gl_renderer.h"
#include "runtime/render/screenshot.h"
#include "runtime/ui/imgui_drawer.h"

std::unique_ptr<Desktop> Desktop::Open(rt::Runtime& runtime, const Options& options) {
  rt::platform::WindowOptions windowOptions;
  windowOptions.offscreen = options.offscreen;
  windowOptions.width = runtime.screen().width;
  windowOptions.height = runtime.screen().height;
  std::unique_ptr<rt::platform::Window> window = rt::platform::Window::Open(windowOptions);
  if (!window) return nullptr;  // Open has said why
  // The constructor is private, so std::make_unique cannot call it.
  std::unique_ptr<Desktop> desktop(new Desktop(std::move(window)));
  desktop->AttachServices(runtime, options);
  return desktop;
}

void Desktop::AttachServices(rt::Runtime& runtime, const Options& options) {
  // In drawing order: the world, the GUI over it, then the window shows the frame and pumps events.
  auto& renderer = runtime.AddService(std::make_unique<rt::GlRenderer>(runtime));
  if (!renderer.ready()) rt::Log::Error("the world's shaders did not build: only the sky is drawn");
  auto& drawer = runtime.AddService(std::make_unique<rt::ImGuiDrawer>(runtime, *window_));
  windowService_ = &runtime.AddService(std::make_unique<rt::platform::WindowService>(runtime, *window_));
  windowService_->OnEvent([&drawer](const SDL_Event& event) { drawer.HandleEvent(event); });
  // Returning here leaves the input service's present backend in place, such as the scripted one
  // that main sets before opening the window.
  if (!options.deviceInput) return;
  auto device = std::make_unique<rt::SdlInput>(runtime.screen());
  // The plain pointer is taken before the move below, which empties `device`.
  rt::SdlInput* input = device.get();
  runtime.GetService<rt::InputService>()->SetBackend(std::move(device));
  // The backend lives as long as the input service holds it, which is as long as the runtime.
  windowService_->OnEvent([input](const SDL_Event& event) { input->HandleEvent(event); });
}

// windowService_ is null until AttachServices has run, which Open does before it hands the Desktop
// out.
void Desktop::KeepFrames(bool on) { windowService_->KeepLastFrame(on); }

bool Desktop::SaveScreenshot(const std::filesystem::path& path) const {
  const std::optional<rt::FrameImage>& frame = windowService_->lastFrame();
  // Empty when no frame was drawn with KeepFrames on, as after a run with `--frames 0`.
  if (!frame) {
    rt::Log::Error("no frame was drawn: cannot write the screenshot {}", path.string());
    return false;
  }
  if (!rt::SavePng(*frame, path)) return false;
  rt::Log::Info("screenshot written to {}", path.string());
  return true;
}
