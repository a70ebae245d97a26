// Draws the user interface with Dear ImGui over the rendered world: each frame, first the retained
// interface's draw list (UiService: images and texts, canvas by canvas), then the GuiService's recorded
// immediate-mode commands (boxes, labels, buttons, windows), in their order. The on-screen touch controls
// come between the two, once a touch has been seen.
//
// Dear ImGui only draws here. Clicks are already resolved by the GuiService from the game's input, so the
// GUI behaves the same with and without a window; ImGui is told never to touch the system cursor, which the
// game hides and locks, and never to write an imgui.ini.
//
// Rects are GUI pixels (origin top left, y down) of the drawing surface, so a window on a high-density
// display gets the same layout as the offscreen picture of the same size.
//
// Add it after the GlRenderer and before the WindowService, in a runtime whose window is open.
#pragma once

#include <cstdint>

#include "runtime/loop/service.h"
#include "runtime/render/gl_cache.h"
#include "runtime/render/gl_texture.h"

struct ImGuiContext;
struct ImGuiIO;
struct ImDrawList;
struct ImFont;
union SDL_Event;

namespace rt {

class Runtime;
class Texture;
struct GuiCommand;
struct UiDrawItem;
class TouchControls;

namespace platform {
class Window;
}

class ImGuiDrawer : public Service {
 public:
  // The window and its context must outlive the drawer.
  ImGuiDrawer(Runtime& runtime, platform::Window& window);
  ~ImGuiDrawer() override;
  ImGuiDrawer(const ImGuiDrawer&) = delete;
  ImGuiDrawer& operator=(const ImGuiDrawer&) = delete;

  void Draw() override;
  void EndFrame() override;
  // For the window's event stream: keeps ImGui's idea of the pointer and the window current.
  void HandleEvent(const SDL_Event& event);

  // False when a backend did not start (logged): the GUI is then not drawn.
  bool ready() const { return ready_; }

 private:
  void BeginImGuiFrame();
  void DrawCommand(ImDrawList& list, const GuiCommand& command);
  void DrawPicture(ImDrawList& list, const GuiCommand& command);
  void LoadRetainedFont(ImGuiIO& io);
  void DrawRetained(ImDrawList& list, const UiDrawItem& item);
  void DrawTouchControls(ImDrawList& list, const TouchControls& controls);

  Runtime& runtime_;
  ImGuiContext* context_ = nullptr;
  bool platformStarted_ = false;
  bool rendererStarted_ = false;
  bool ready_ = false;
  ImFont* retainedFont_ = nullptr;
  GlCache<const Texture, GlTexture> pictures_;
};

}  // namespace rt
