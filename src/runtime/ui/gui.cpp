/*
 * Turns free function calls into commands on the current runtime's GuiService, looked up anew by
 * each call. Calls given a rect first convert it with Absolute; a label without one measures its
 * text and asks Place for a position. Buttons record their drawing and then ask for the click on
 * the same rect, so the answer comes back from the call itself. Groups and windows are opened and
 * closed on the service, which holds the state between calls.
 */
#include "runtime/ui/gui.h"

#include <string>

#include "runtime/loop/runtime.h"
#include "runtime/ui/gui_service.h"

namespace rt::Gui {
namespace {

using Kind = GuiCommand::Kind;
using Direction = GuiService::Direction;

// Null both when no runtime is current and when that runtime has no GuiService, so callers test
// just this one pointer.
GuiService* Service() {
  Runtime* runtime = Runtime::CurrentOrNull();
  return runtime ? runtime->GetService<GuiService>() : nullptr;
}

void Record(Kind kind, const Rect& rect, std::string_view text, const GuiStyle& style) {
  if (GuiService* gui = Service()) gui->Add(GuiCommand{kind, gui->Absolute(rect), std::string(text), nullptr, style});
}

std::optional<GuiStyle> StyleByName(GuiService& gui, std::string_view name) {
  std::optional<GuiStyle> style = GuiStyle::Named(name);
  // An unknown name costs only the background: Begin still opens the group, so the caller's End
  // has one to close.
  if (!style) gui.ReportOnce("GUI: unknown style \"" + std::string(name) + "\"; the group has no background");
  return style;
}

void Begin(Direction direction, std::optional<std::string_view> styleName) {
  GuiService* gui = Service();
  if (!gui) return;
  gui->BeginGroup(direction, styleName ? StyleByName(*gui, *styleName) : std::nullopt);
}

void End(Direction direction) {
  if (GuiService* gui = Service()) gui->EndGroup(direction);
}

}  // namespace

void Box(const Rect& rect, std::string_view text) { Record(Kind::Box, rect, text, GuiStyle::Box()); }
void Box(const Rect& rect, std::string_view text, const GuiStyle& style) { Record(Kind::Box, rect, text, style); }
void Label(const Rect& rect, std::string_view text) { Record(Kind::Label, rect, text, GuiStyle::Label()); }
void Label(const Rect& rect, std::string_view text, const GuiStyle& style) { Record(Kind::Label, rect, text, style); }

bool Button(const Rect& rect, std::string_view text) {
  GuiService* gui = Service();
  if (!gui) return false;
  const Rect placed = gui->Absolute(rect);
  gui->Add(GuiCommand{Kind::Button, placed, std::string(text), nullptr, GuiStyle::Button()});
  // Uses the placed rect, not the caller's, so the area that takes the click is the area drawn,
  // inside a window too.
  return gui->TakeClick(placed);
}

bool Button(const Rect& rect, std::shared_ptr<const Texture> picture) {
  GuiService* gui = Service();
  if (!gui) return false;
  const Rect placed = gui->Absolute(rect);
  gui->Add(GuiCommand{Kind::Button, placed, "", std::move(picture), GuiStyle::Button()});
  return gui->TakeClick(placed);
}

Rect Window(int id, const Rect& rect, std::string_view title, const std::function<void(int)>& content) {
  GuiService* gui = Service();
  if (!gui) return rect;
  gui->BeginWindow(id, rect, title);
  // The content has to run between BeginWindow and EndWindow for its calls to belong to this
  // window. An empty function is skipped, but the window is still begun and ended.
  if (content) content(id);
  gui->EndWindow();
  return rect;
}

void BeginHorizontal() { Begin(Direction::Horizontal, std::nullopt); }
void BeginHorizontal(std::string_view style) { Begin(Direction::Horizontal, style); }
void EndHorizontal() { End(Direction::Horizontal); }
void BeginVertical() { Begin(Direction::Vertical, std::nullopt); }
void BeginVertical(std::string_view style) { Begin(Direction::Vertical, style); }
void EndVertical() { End(Direction::Vertical); }

void Space(float pixels) {
  if (GuiService* gui = Service()) gui->Space(pixels);
}

void Label(std::string_view text) { Label(text, GuiStyle::Label()); }

void Label(std::string_view text, const GuiStyle& style) {
  GuiService* gui = Service();
  if (!gui) return;
  // The rect from Place is recorded as it is, without the Absolute step that rects passed in by
  // callers go through.
  const Rect placed = gui->Place(GuiService::MeasureText(text, style));
  gui->Add(GuiCommand{Kind::Label, placed, std::string(text), nullptr, style});
}

glm::vec2 ScreenSize() {
  Runtime* runtime = Runtime::CurrentOrNull();
  // Without a current runtime the size is that of a default Screen.
  const Screen screen = runtime ? runtime->screen() : Screen{};
  return {float(screen.width), float(screen.height)};
}

}  // namespace rt::Gui
