// Records what the immediate-GUI hooks draw in a frame (see gui.h) and lays out their groups.
//
// The list is started afresh at the start of each frame and stays readable until the next one, so the
// renderer draws it after the GUI hooks and tests read it after stepping a frame.
//
// Layout is a single pass: a group's elements are placed one after another from the group's top-left
// corner, and a group takes the size of what it holds. Text is measured with fixed metrics (a character is
// 0.55 of the font size wide), which is enough to place things sensibly before any font is loaded.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/loop/service.h"
#include "runtime/ui/gui_command.h"

namespace rt {

class Runtime;

class GuiService : public Service {
 public:
  static constexpr int kDefaultFontSize = 14;
  static constexpr float kTextPadding = 3.0f;
  static constexpr float kBoxPadding = 4.0f;
  static constexpr float kWindowTitleHeight = 20.0f;

  enum class Direction { Horizontal, Vertical };

  explicit GuiService(Runtime& runtime);

  void BeginFrame() override;
  void Draw() override;  // after every GUI hook: reports groups left open

  const std::vector<GuiCommand>& Commands() const { return commands_; }
  // Clicks the next frame's GUI at a point (GUI pixels), as if mouse button 0 went up there.
  void ClickAt(glm::vec2 guiPoint) { queuedClick_ = guiPoint; }

  // ---- for rt::Gui ----
  void Add(GuiCommand command);
  // A rect given by the game, moved into the window whose content is being drawn.
  Rect Absolute(Rect rect) const;
  // True once per frame, for the first button whose rect holds this frame's click.
  bool TakeClick(const Rect& screenRect);
  // Where the next element of `size` goes in the current group; the group grows by it.
  Rect Place(glm::vec2 size);
  void Space(float pixels);
  void BeginGroup(Direction direction, const std::optional<GuiStyle>& background);
  void EndGroup(Direction direction);
  void BeginWindow(int id, const Rect& rect, std::string_view title);
  void EndWindow();
  static glm::vec2 MeasureText(std::string_view text, const GuiStyle& style);
  // For mistakes the game makes every frame: one log line, not sixty a second.
  void ReportOnce(const std::string& message);

 private:
  struct Group {
    Direction direction = Direction::Vertical;
    glm::vec2 origin{0.0f};  // top-left corner, screen GUI pixels
    float padding = 0.0f;
    glm::vec2 cursor{0.0f};                 // next place, from the origin's inner corner
    glm::vec2 extent{0.0f};                 // size of what the group holds so far
    std::optional<std::size_t> background;  // the box command to size when the group ends
    bool windowRoot = false;
  };
  struct WindowScope {
    int id;
    glm::vec2 origin;
  };

  glm::vec2 NextPosition() const;
  void Advance(Group& group, glm::vec2 size);
  std::optional<glm::vec2> FrameClick();

  Runtime& runtime_;
  std::vector<GuiCommand> commands_;
  std::vector<Group> groups_;
  std::vector<WindowScope> windows_;
  std::optional<glm::vec2> queuedClick_;
  std::optional<glm::vec2> click_;
  bool clickResolved_ = false;
  std::set<std::string, std::less<>> reported_;
};

}  // namespace rt
