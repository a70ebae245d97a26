// The immediate-mode GUI that components call from their OnGui hook, once per frame:
//
//   void OnGui() override {
//     rt::Gui::Label(rt::Rect{0, 0, 200, 20}, "hello", style);
//     if (rt::Gui::Button(rt::Rect{10, 30, 60, 60}, closePicture)) open = false;
//     rt::Gui::BeginHorizontal();
//     rt::Gui::Space(20);
//     rt::Gui::BeginVertical("Box");
//     rt::Gui::Label("a line");          // laid out: placed after what came before in its group
//     rt::Gui::EndVertical();
//     rt::Gui::EndHorizontal();
//   }
//
// Rects are GUI pixels: origin top left, y down. Inside a window's content they are relative to the
// window's top-left corner. The calls record into the current runtime's GuiService; a runtime without
// one draws nothing and no button is ever pressed.
#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string_view>

#include "runtime/render/texture.h"
#include "runtime/ui/gui_style.h"
#include "runtime/ui/rect.h"

namespace rt::Gui {

void Box(const Rect& rect, std::string_view text);
void Box(const Rect& rect, std::string_view text, const GuiStyle& style);
void Label(const Rect& rect, std::string_view text);
void Label(const Rect& rect, std::string_view text, const GuiStyle& style);
// True in the frame in which mouse button 0 went up inside the rect.
bool Button(const Rect& rect, std::string_view text);
bool Button(const Rect& rect, std::shared_ptr<const Texture> picture);

// A window titled `title`; `content` draws its inside (laid out below the title) and gets the id.
// Returns the window's rect.
Rect Window(int id, const Rect& rect, std::string_view title, const std::function<void(int)>& content);

// Layout: groups place what they hold one after another, in a row or a column.
void BeginHorizontal();
void BeginHorizontal(std::string_view style);  // a named style ("Box") draws a background behind the group
void EndHorizontal();
void BeginVertical();
void BeginVertical(std::string_view style);
void EndVertical();
void Space(float pixels);
// A label at the next place of the current group, as large as its text.
void Label(std::string_view text);
void Label(std::string_view text, const GuiStyle& style);

// The size of the screen the GUI is drawn on, in GUI pixels (width, height).
glm::vec2 ScreenSize();

}  // namespace rt::Gui
