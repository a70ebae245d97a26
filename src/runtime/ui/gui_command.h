// One element the immediate GUI drew this frame. The list of them, in drawing order, is what a renderer
// (Dear ImGui in the program) draws and what tests read.
#pragma once

#include <memory>
#include <string>

#include "runtime/render/texture.h"
#include "runtime/ui/gui_style.h"
#include "runtime/ui/rect.h"

namespace rt {

struct GuiCommand {
  enum class Kind { Box, Label, Button, Window };

  Kind kind = Kind::Label;
  Rect rect;  // screen GUI pixels, origin top left, y down; inside a window already offset by its position
  std::string text;
  std::shared_ptr<const Texture> texture;  // a picture button's picture
  GuiStyle style;
  // A window's own id; for other elements the id of the window whose content they are, or -1.
  int windowId = -1;
};

}  // namespace rt
