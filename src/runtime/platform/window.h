// The program's one SDL2 window with its OpenGL 3.3 core context, made current through libepoxy.
//
// Offscreen windows (for screenshots on a machine without a display) use SDL's "offscreen" video driver,
// which gets its context from Mesa's EGL on a pbuffer: nothing is shown, and the default framebuffer is
// still there to draw into and read back.
//
// SDL's video and the GL driver, once started, stay up for the rest of the process: Mesa's drivers are not
// made to be unloaded (each unload leaves memory behind, which leak checkers rightly report) and starting
// them again costs time. Only a window that needs the other video driver (offscreen after windowed, or
// back) starts video afresh.
#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace rt::platform {

// A message box for an error that stops a windowed start before its window opens.
void ShowErrorBox(const std::string& text);

struct WindowOptions {
  std::string title = "Voxaria";
  int width = 1280;
  int height = 720;
  bool offscreen = false;
  bool vsync = true;  // ignored offscreen: nothing waits for a display there
};

class Window {
 public:
  // Logs why and gives nullptr when there is no display, no video driver or no 3.3 core context.
  static std::unique_ptr<Window> Open(const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Hands every queued event to `handle`, in order.
  void PollEvents(const std::function<void(const SDL_Event&)>& handle);
  void Present();

  // Pixels of the drawing surface, which differ from the window's size on high-density displays.
  glm::ivec2 DrawableSize() const;
  bool offscreen() const { return offscreen_; }
  bool vsync() const { return vsync_; }
  SDL_Window* sdlWindow() const { return window_; }
  void* glContext() const { return context_; }

 private:
  Window() = default;
  bool Create(const WindowOptions& options);
  bool CreateContext(const WindowOptions& options);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool offscreen_ = false;
  bool vsync_ = false;
};

}  // namespace rt::platform
