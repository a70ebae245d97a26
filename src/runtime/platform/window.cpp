#include "runtime/platform/window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <optional>
#include <string>

#include "runtime/log/log.h"

namespace rt::platform {

namespace {

void LogSdlFailure(const std::string& what) { Log::Error("{}: {}", what, SDL_GetError()); }

void RequestCoreContext() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

// Which video driver runs, offscreen or not; nothing while none does. SDL's video is one per process.
std::optional<bool>& RunningVideo() {
  static std::optional<bool> offscreen;
  return offscreen;
}

// Without a display SDL falls back on drivers that show nothing. A window nobody can see is no window,
// unless the user asked for that driver by name.
bool ShowsNothing(const char* driver) {
  const std::string name = driver ? driver : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  return (name == "offscreen" || name == "dummy") && !(asked && name == asked);
}

bool StartVideo(bool offscreen) {
  std::optional<bool>& running = RunningVideo();
  if (running == offscreen) return true;
  if (running) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  running.reset();
  // Chosen by an overriding hint, not by the environment, so that an offscreen run never tries to reach a
  // display; a windowed one goes back to what the user's SDL_VIDEODRIVER (or SDL itself) picks.
  // SIGINT and SIGTERM are the program's own (quit_signals.h): they save the world before it ends.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (offscreen)
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  else
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    LogSdlFailure(offscreen ? "cannot start SDL's offscreen video" : "cannot open a display");
    return false;
  }
  if (!offscreen && ShowsNothing(SDL_GetCurrentVideoDriver())) {
    Log::Error("cannot open a display: no window system is reachable");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // Loaded here as well as by each window, so that closing the last window does not unload the driver.
  if (SDL_GL_LoadLibrary(nullptr) != 0) {
    LogSdlFailure("cannot load the OpenGL driver");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  running = offscreen;
  return true;
}

}  // namespace

void ShowErrorBox(const std::string& text) {
  // Without a display this fails, and the error line on standard error is all there is.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Voxaria", text.c_str(), nullptr);
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options) {
  std::unique_ptr<Window> window(new Window());
  if (!window->Create(options)) return nullptr;
  return window;
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
}

bool Window::Create(const WindowOptions& options) {
  offscreen_ = options.offscreen;
  if (!StartVideo(offscreen_)) return false;
  RequestCoreContext();
  const Uint32 flags =
      SDL_WINDOW_OPENGL | (offscreen_ ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                             options.height, flags);
  if (!window_) {
    LogSdlFailure("cannot create a window");
    return false;
  }
  return CreateContext(options);
}

bool Window::CreateContext(const WindowOptions& options) {
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    LogSdlFailure("cannot create an OpenGL 3.3 core context");
    return false;
  }
  if (epoxy_gl_version() < 33) {
    Log::Error("the OpenGL context is version {}, 3.3 is needed", epoxy_gl_version());
    return false;
  }
  if (!offscreen_ && options.vsync) vsync_ = SDL_GL_SetSwapInterval(1) == 0;
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  Log::Info("OpenGL {} on {} ({})", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
            (renderer ? renderer : "an unknown renderer"), SDL_GetCurrentVideoDriver());
  return true;
}

void Window::PollEvents(const std::function<void(const SDL_Event&)>& handle) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event);
}

void Window::Present() { SDL_GL_SwapWindow(window_); }

glm::ivec2 Window::DrawableSize() const {
  glm::ivec2 size{0};
  SDL_GL_GetDrawableSize(window_, &size.x, &size.y);
  return size;
}

}  // namespace rt::platform
