// Draws the user interface's own pictures into assets/textures/ui/: the frame of an inventory cell, the
// frame of a panel button and the padlock that covers a locked cell. Each is painted from plain shapes,
// so the same program always writes the same pictures.
//
// Pictures are written top row first, as PNG files are; the game flips them on load.
//
// Usage: make_ui_sprites [output folder]   (default: the source tree's assets/textures/ui)
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

struct Rgba {
  float r, g, b, a;
};

Rgba Mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

class Picture {
 public:
  Picture(int width, int height) : width_(width), height_(height), pixels_(std::size_t(width * height) * 4, 0) {}

  int width() const { return width_; }
  int height() const { return height_; }

  // Paints over what is there with `c`, weighted by its alpha times `coverage`.
  void Blend(int x, int y, Rgba c, float coverage = 1.0f) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &pixels_[(std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4];
    const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    const float below = p[3] / 255.0f;
    const float out = a + below * (1.0f - a);
    const auto channel = [&](int i, float v) {
      const float mixed = out > 0.0f ? (v * 255.0f * a + p[i] * below * (1.0f - a)) / out : 0.0f;
      p[i] = static_cast<std::uint8_t>(std::clamp(std::lround(mixed), 0L, 255L));
    };
    channel(0, c.r);
    channel(1, c.g);
    channel(2, c.b);
    p[3] = static_cast<std::uint8_t>(std::lround(out * 255.0f));
  }

  bool Save(const std::filesystem::path& path) const {
    return stbi_write_png(path.string().c_str(), width_, height_, 4, pixels_.data(), width_ * 4) != 0;
  }

 private:
  int width_, height_;
  std::vector<std::uint8_t> pixels_;
};

// Distance from (x, y) to the outside of a rounded rectangle: negative inside.
float RoundedBoxDistance(float x, float y, float left, float top, float right, float bottom, float radius) {
  const float cx = std::clamp(x, left + radius, right - radius);
  const float cy = std::clamp(y, top + radius, bottom - radius);
  return std::hypot(x - cx, y - cy) - radius;
}

// A rounded frame: a vertical gradient fill inside a border `border` pixels wide, edges antialiased.
void Frame(Picture& p, Rgba fillTop, Rgba fillBottom, Rgba edge, float border, float radius) {
  const float right = float(p.width()), bottom = float(p.height());
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x) {
      const float d = RoundedBoxDistance(x + 0.5f, y + 0.5f, 0.5f, 0.5f, right - 0.5f, bottom - 0.5f, radius);
      const float inside = std::clamp(0.5f - d, 0.0f, 1.0f);
      if (inside <= 0.0f) continue;
      const float t = (y + 0.5f) / bottom;
      const float inBorder = std::clamp(d + border + 0.5f, 0.0f, 1.0f);
      p.Blend(x, y, Mix(Mix(fillTop, fillBottom, t), edge, inBorder), inside);
    }
}

// A padlock on a dark veil: the shackle an arc, the body a rounded box with a keyhole.
void Padlock(Picture& p) {
  const float w = float(p.width()), h = float(p.height());
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x) p.Blend(x, y, Rgba{0.05f, 0.05f, 0.08f, 0.55f});
  const Rgba metal{0.93f, 0.80f, 0.35f, 1.0f};
  const Rgba shade{0.55f, 0.42f, 0.12f, 1.0f};
  const float cx = w * 0.5f;
  const float bodyTop = h * 0.46f, bodyBottom = h * 0.84f, bodyHalf = w * 0.27f;
  const float ring = w * 0.17f, ringWidth = w * 0.06f, ringCentreY = bodyTop;
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      if (py <= ringCentreY) {  // the shackle's upper half
        const float d = std::fabs(std::hypot(px - cx, py - ringCentreY) - ring) - ringWidth * 0.5f;
        p.Blend(x, y, metal, std::clamp(0.5f - d, 0.0f, 1.0f));
      }
      const float d = RoundedBoxDistance(px, py, cx - bodyHalf, bodyTop, cx + bodyHalf, bodyBottom, w * 0.05f);
      const float body = std::clamp(0.5f - d, 0.0f, 1.0f);
      if (body <= 0.0f) continue;
      const float t = (py - bodyTop) / (bodyBottom - bodyTop);
      p.Blend(x, y, Mix(metal, shade, t * 0.7f), body);
      const float hole = std::hypot(px - cx, py - (bodyTop + (bodyBottom - bodyTop) * 0.42f)) - w * 0.05f;
      const bool slot = std::fabs(px - cx) < w * 0.025f && py > bodyTop + (bodyBottom - bodyTop) * 0.42f &&
                        py < bodyTop + (bodyBottom - bodyTop) * 0.75f;
      if (hole < 0.0f || slot) p.Blend(x, y, Rgba{0.15f, 0.1f, 0.03f, 1.0f});
    }
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder =
      argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path(VOXARIA_ASSETS_DIR) / "textures" / "ui";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);

  Picture cell(73, 32);
  Frame(cell, Rgba{0.30f, 0.30f, 0.34f, 0.95f}, Rgba{0.18f, 0.18f, 0.21f, 0.95f}, Rgba{0.75f, 0.75f, 0.80f, 1.0f}, 2.0f,
        5.0f);
  Picture button(192, 48);
  Frame(button, Rgba{0.36f, 0.55f, 0.30f, 1.0f}, Rgba{0.20f, 0.36f, 0.16f, 1.0f}, Rgba{0.85f, 0.95f, 0.80f, 1.0f}, 3.0f,
        10.0f);
  Picture lock(32, 32);
  Padlock(lock);

  bool ok = true;
  for (const auto& [name, picture] :
       {std::pair<const char*, const Picture*>{"cell.png", &cell}, {"button.png", &button}, {"lock.png", &lock}}) {
    const std::filesystem::path path = folder / name;
    if (!picture->Save(path)) {
      std::fprintf(stderr, "make_ui_sprites: cannot write %s\n", path.string().c_str());
      ok = false;
    }
  }
  return ok ? 0 : 1;
}
