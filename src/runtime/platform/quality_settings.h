// Rendering quality choices the game can read.
#pragma once

namespace rt {

struct QualitySettings {
  // Multisample count; 0 draws without anti-aliasing.
  int antiAliasing = 0;
};

}  // namespace rt
