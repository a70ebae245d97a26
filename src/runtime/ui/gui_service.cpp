/*
 * Turns a frame's immediate GUI calls into a flat list of commands with screen rectangles, using a
 * stack of layout groups and a stack of windows. BeginFrame resets both; after it, the Begin and
 * End calls push and pop them while Place hands out positions from the innermost group. A layout
 * group adds its size to its parent when it ends, so siblings drawn later land after it. Mouse
 * input is not read until something first asks for the frame's click.
 */
#include "runtime/ui/gui_service.h"

#include <algorithm>

#include "runtime/input/input_service.h"
#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"

namespace rt {

GuiService::GuiService(Runtime& runtime) : runtime_(runtime) { BeginFrame(); }

void GuiService::BeginFrame() {
  commands_.clear();
  groups_.assign(1, Group{});  // the screen: a vertical group from the top-left corner
  windows_.clear();
  click_ = std::exchange(queuedClick_, std::nullopt);
  // A click queued by ClickAt counts as resolved, so the real mouse is not consulted in that
  // frame.
  clickResolved_ = click_.has_value();
}

void GuiService::Draw() {
  if (groups_.size() > 1 || !windows_.empty())
    ReportOnce("GUI: " + std::to_string(groups_.size() - 1) + " layout group(s) were not closed in a frame");
}

void GuiService::Add(GuiCommand command) {
  command.windowId = windows_.empty() ? -1 : windows_.back().id;
  commands_.push_back(std::move(command));
}

Rect GuiService::Absolute(Rect rect) const {
  if (windows_.empty()) return rect;
  rect.x += windows_.back().origin.x;
  rect.y += windows_.back().origin.y;
  return rect;
}

// A click is mouse button 0 going up this frame; the pointer is bottom-up, the GUI top-down.
std::optional<glm::vec2> GuiService::FrameClick() {
  // click_ may be empty here because TakeClick used it up; the flag keeps the same button release
  // from being read again.
  if (clickResolved_) return click_;
  clickResolved_ = true;
  const InputService* input = runtime_.GetService<InputService>();
  if (input && input->state().ButtonUp(0)) {
    const glm::vec2 p = input->state().pointer();
    click_ = glm::vec2(p.x, float(runtime_.screen().height) - p.y);
  }
  return click_;
}

bool GuiService::TakeClick(const Rect& screenRect) {
  const std::optional<glm::vec2> click = FrameClick();
  if (!click || !screenRect.Contains(*click)) return false;
  click_.reset();  // one click presses one button, the first drawn under it
  return true;
}

glm::vec2 GuiService::NextPosition() const {
  const Group& g = groups_.back();
  return g.origin + glm::vec2(g.padding) + g.cursor;
}

// Sizes add up along the group's direction and the largest counts across it: 50x20 and 80x20 in a
// vertical group give an extent of 80x40.
void GuiService::Advance(Group& group, glm::vec2 size) {
  if (group.direction == Direction::Vertical) {
    group.cursor.y += size.y;
    group.extent = {std::max(group.extent.x, size.x), group.cursor.y};
  } else {
    group.cursor.x += size.x;
    group.extent = {group.cursor.x, std::max(group.extent.y, size.y)};
  }
}

Rect GuiService::Place(glm::vec2 size) {
  const glm::vec2 at = NextPosition();
  Advance(groups_.back(), size);
  return Rect{at.x, at.y, size.x, size.y};
}

void GuiService::Space(float pixels) {
  const bool vertical = groups_.back().direction == Direction::Vertical;
  Advance(groups_.back(), vertical ? glm::vec2(0.0f, pixels) : glm::vec2(pixels, 0.0f));
}

void GuiService::BeginGroup(Direction direction, const std::optional<GuiStyle>& background) {
  Group group;
  group.direction = direction;
  group.origin = NextPosition();
  if (background) {
    group.padding = kBoxPadding;
    // An index, not a pointer, because commands_ may reallocate as the group's content is added.
    // The box is recorded first so that it is drawn behind that content, and its size stays 0
    // until EndGroup.
    group.background = commands_.size();
    Add(GuiCommand{GuiCommand::Kind::Box, Rect{group.origin.x, group.origin.y, 0, 0}, "", nullptr, *background});
  }
  groups_.push_back(group);
}

void GuiService::EndGroup(Direction direction) {
  if (groups_.size() < 2 || groups_.back().windowRoot) {
    ReportOnce(direction == Direction::Horizontal ? "GUI: EndHorizontal without a BeginHorizontal"
                                                  : "GUI: EndVertical without a BeginVertical");
    return;
  }
  if (groups_.back().direction != direction)
    ReportOnce(direction == Direction::Horizontal ? "GUI: EndHorizontal closes a vertical group"
                                                  : "GUI: EndVertical closes a horizontal group");
  const Group group = groups_.back();
  groups_.pop_back();
  // Padding counts on both sides: an extent of 80x40 with padding 4 gives a box of 88x48.
  const glm::vec2 size = group.extent + glm::vec2(2.0f * group.padding);
  if (group.background) commands_[*group.background].rect = Rect{group.origin.x, group.origin.y, size.x, size.y};
  Advance(groups_.back(), size);
}

void GuiService::BeginWindow(int id, const Rect& rect, std::string_view title) {
  Add(GuiCommand{GuiCommand::Kind::Window, rect, std::string(title), nullptr, GuiStyle::Window()});
  commands_.back().windowId = id;
  windows_.push_back(WindowScope{id, rect.position()});
  Group content;
  // For a window at (100, 50) the first element goes to (104, 74): below the 20 pixel title and
  // inside the 4 pixel padding.
  content.origin = rect.position() + glm::vec2(0.0f, kWindowTitleHeight);
  content.padding = kBoxPadding;
  content.windowRoot = true;
  groups_.push_back(content);
}

void GuiService::EndWindow() {
  // Must pair with a BeginWindow: the unwinding below stops at that window's root group.
  if (!groups_.back().windowRoot) ReportOnce("GUI: a window's content left layout groups open");
  while (!groups_.back().windowRoot) groups_.pop_back();
  groups_.pop_back();
  windows_.pop_back();
}

glm::vec2 GuiService::MeasureText(std::string_view text, const GuiStyle& style) {
  const float font = float(style.fontSize > 0 ? style.fontSize : kDefaultFontSize);
  std::size_t longest = 0, current = 0, lines = 1;
  for (const char c : text) {
    if (c == '\n') {
      ++lines;
      current = 0;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {  // count characters, not UTF-8 bytes
      longest = std::max(longest, ++current);
    }
  }
  // At the default size 14, "Play" measures 4 * 14 * 0.55 + 6 = 36.8 wide and 20 high; empty text
  // still gets one line's height.
  return {float(longest) * font * 0.55f + 2.0f * kTextPadding, float(lines) * font + 2.0f * kTextPadding};
}

void GuiService::ReportOnce(const std::string& message) {
  if (reported_.insert(message).second) Log::Error(message);
}

}  // namespace rt
