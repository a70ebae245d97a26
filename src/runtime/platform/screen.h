// The size of the drawing surface in pixels: the window's, or the offscreen target's when headless.
#pragma once

namespace rt {

struct Screen {
  int width = 1280;
  int height = 720;
};

}  // namespace rt
