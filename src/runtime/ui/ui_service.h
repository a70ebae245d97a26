// The retained user interface's service: lays out every canvas, hit-tests the pointer and clicks buttons
// in the frame's UI step (step 3, before the per-frame hooks), lays out again before drawing, and lists
// what to draw.
//
// Canvases are the topmost objects carrying a Canvas (a canvas inside a canvas is an ordinary object);
// they are laid out and drawn in sortOrder, and within one, in tree order, so what is drawn later is on
// top and is hit first. The pointer hits the topmost enabled graphic that is a raycast target, inside
// every mask above it. A press of any mouse button that hits the interface belongs to it until the
// button is released (PressOnUi): the world does not also take it as a click. A click is a press and a
// release of button 0 on the same selectable without a drag of a scroll view in between. The pointer is
// the game's (rt::Input::mousePosition: the middle of the screen while the cursor is locked), so the
// interface and the world's rays agree on where it is. Touches arrive as the pointer and button 0 (see
// TouchControls).
#pragma once

#include <array>
#include <cstddef>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/loop/service.h"
#include "runtime/object/handle.h"
#include "runtime/render/texture.h"
#include "runtime/ui/rect.h"
#include "runtime/ui/ui_rect.h"

namespace rt {

class Runtime;
class Canvas;
class Graphic;
class Selectable;
class ScrollRect;
class Font;

// One thing to draw, in GUI pixels (origin top left, y down), clipped to `clip`.
struct UiDrawItem {
  enum class Kind { Image, Text };
  Kind kind = Kind::Image;
  Rect rect;
  Rect clip;
  glm::vec4 color{1.0f};
  std::shared_ptr<const Texture> texture;  // an image's sprite texture; none for a plain rectangle
  glm::vec2 uvMin{0.0f};
  glm::vec2 uvMax{1.0f};
  std::string text;       // a text's line
  float fontSize = 0.0f;  // pixels
  bool overGui = false;   // its canvas is drawn over the immediate-mode GUI (Canvas::kOverImmediateGui)
};

class UiService : public Service {
 public:
  // Pixels the pointer may move with button 0 held before a press on a scroll view becomes a drag.
  static constexpr float kDragThreshold = 10.0f;

  explicit UiService(Runtime& runtime);
  ~UiService() override;

  void UiEvents() override;  // layout, then the pointer
  void Draw() override;      // layout again, so what the frame's hooks changed shows in this frame

  // Computes every rectangle and the list of graphics in drawing order.
  void Layout();
  // The topmost raycast target under a point in pixels (origin bottom left, y up), from the last layout.
  Graphic* HitTest(glm::vec2 pixel) const;
  bool PointerOverUi() const;
  // Button `button`'s press hit the interface and has not yet been released (or is released this frame).
  bool PressOnUi(int button) const;
  std::vector<UiDrawItem> DrawList() const;
  const Font& font();

  // Canvases make themselves known when created and leave when destroyed, so a layout costs what the
  // interface holds, not the number of objects in the world.
  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(const Canvas& canvas);

 private:
  struct Placed {
    Graphic* graphic;
    UiRect rect;
    UiRect clip;
    float scale;  // pixels per canvas unit
    bool overGui;
  };
  struct Press {
    Handle<Selectable> selectable;
    Handle<ScrollRect> scroll;
    float scale = 1.0f;
    glm::vec2 start{0.0f};
    glm::vec2 last{0.0f};
    bool dragging = false;
  };
  struct Walk;
  // A known canvas and its place in the scene: its object's index among its siblings at each level, from
  // the root down, as last seen (empty while the object is not part of the scene).
  struct KnownCanvas {
    Handle<Canvas> canvas;
    std::vector<std::size_t> place;
  };

  std::vector<Canvas*> CanvasesInDrawOrder();
  void RefreshCanvasOrder();

  void LayOut(Walk& walk, Object& object, const UiRect& parent, UiRect clip, bool canvasRoot);
  void HandlePointer();
  void FollowDrag(glm::vec2 pointer);
  const Placed* TopmostAt(glm::vec2 pixel) const;
  void AddDrawItems(const Placed& placed, std::vector<UiDrawItem>& out) const;
  Rect ToGui(const UiRect& rect, float scale) const;
  static glm::vec2 Pointer();

  Runtime& runtime_;
  std::shared_ptr<const Font> font_;
  std::vector<Placed> placed_;
  std::vector<KnownCanvas> canvases_;  // in tree order, as of the last layout
  bool canvasAdded_ = false;
  std::optional<Press> press_;
  std::array<bool, 3> pressOnUi_{};
};

// What the game asks of the retained interface, from anywhere (the current runtime's UiService; without
// one, the pointer is never over the interface).
namespace Ui {
bool PointerOverUi();
bool PressOnUi(int button);
}  // namespace Ui

}  // namespace rt
