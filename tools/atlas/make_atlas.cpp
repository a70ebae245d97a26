// Draws the block texture atlas: a 256x256 RGBA picture of 16x16 cells, each 16x16 pixels, every cell
// painted procedurally from a fixed hash so that the same program always writes the same picture.
//
// Cell (cx, cy) covers pixels x in [16cx, 16cx + 16) and y in [16cy, 16cy + 16) counted from the BOTTOM
// of the picture, matching texture coordinates (v = 0 at the bottom). Plants, leaves and glass use alpha
// 0 for their holes and 255 elsewhere, so a cut-out shader needs no blending.
//
// Usage: make_atlas [output.png]   (default: the source tree's assets/textures/atlas.png)
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int kCell = 16;
constexpr int kCellsPerSide = 16;
// The picture is square, 16 * 16 = 256 pixels a side, so the image buffer holds 256 * 256 * 4 =
// 262144 bytes.
constexpr int kSide = kCell * kCellsPerSide;

// Channels are floats on a 0 to 255 scale and may go past 255 while shades are multiplied;
// Cell::Channel clamps them when the pixel is stored. Alpha defaults to 255, so a colour given as
// three values is opaque.
struct Rgba {
  float r, g, b;
  std::uint8_t a = 255;
};

constexpr Rgba kClear{0, 0, 0, 0};

// Alpha is left alone, so shading neither opens a hole nor fills one.
Rgba Scaled(Rgba c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

Rgba Hex(std::uint32_t rgb) {
  return {static_cast<float>((rgb >> 16) & 0xFF), static_cast<float>((rgb >> 8) & 0xFF),
          static_cast<float>(rgb & 0xFF)};
}

// A well-mixed 32-bit hash of a cell's seed and a pixel, in [0, 1).
float Hash(std::uint32_t seed, int x, int y) {
  // The casts to unsigned make overflow in the products wrap in a defined way, which keeps the
  // picture the same on every run.
  std::uint32_t h = seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(x) * 0x85EBCA77u ^
                    static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  // Dropping 8 bits leaves 24, which a float holds exactly, so the largest result is 16777215 /
  // 16777216, still below 1. Converting all 32 bits could round up to 1.0 and push the integer
  // choices made from this noise one step too far.
  return static_cast<float>(h >> 8) / 16777216.0f;
}

// One 16x16 cell being painted; (x, y) are local, y counted from the cell's bottom row.
class Cell {
 public:
  // Keeps a reference to the image, which must outlive the cell and hold kSide * kSide * 4 bytes.
  // cx and cy are not checked here or in Set, so they must lie in 0 to 15.
  Cell(std::vector<std::uint8_t>& image, int cx, int cy, std::uint32_t seed)
      : image_(image), cx_(cx), cy_(cy), seed_(seed) {}

  // Each salt gives a separate pattern for the same pixel, while the same salt and coordinates
  // repeat the same value. The step of 7919 is far larger than the number of cells, whose seeds
  // are consecutive, so one cell's salted seeds do not run into another's.
  float Noise(int x, int y, std::uint32_t salt = 0) const { return Hash(seed_ + salt * 7919u, x, y); }

  void Set(int x, int y, Rgba c) {
    // Pixels outside the cell are dropped; without this, x = 16 would paint the first column of
    // the neighbouring cell.
    if (x < 0 || x >= kCell || y < 0 || y >= kCell) return;
    const int px = cx_ * kCell + x;
    // The buffer stores the top row first, while cells count from the bottom, hence the flip.
    // Pixel (3, 4) of cell (1, 2) has px = 19 and rowFromTop = 255 - 36 = 219.
    const int rowFromTop = kSide - 1 - (cy_ * kCell + y);
    std::uint8_t* p = &image_[static_cast<std::size_t>((rowFromTop * kSide + px) * 4)];
    // A hole is stored as four zero bytes whatever colour came with it.
    const bool clear = c.a == 0;
    p[0] = clear ? 0 : Channel(c.r);
    p[1] = clear ? 0 : Channel(c.g);
    p[2] = clear ? 0 : Channel(c.b);
    p[3] = c.a;
  }

  // Calls `paint` for all 256 pixels and stores each answer, so a painter built on this replaces
  // whatever the cell held, holes included.
  void Fill(const std::function<Rgba(int, int)>& paint) {
    for (int y = 0; y < kCell; ++y)
      for (int x = 0; x < kCell; ++x) Set(x, y, paint(x, y));
  }

  // The base colour brightened or darkened by up to `spread` with per-pixel noise.
  Rgba Grain(Rgba base, int x, int y, float spread, std::uint32_t salt = 0) const {
    // The factor runs from 1 - spread to just under 1 + spread: with spread 0.1 and noise 0.75 it
    // is 0.9 + 0.15 = 1.05.
    return Scaled(base, 1.0f - spread + 2.0f * spread * Noise(x, y, salt));
  }

 private:
  // Adding 0.5 before the cast rounds to the nearest integer. Clamping comes first so that the sum
  // is at most 255.5, which still truncates to 255 and fits the byte.
  static std::uint8_t Channel(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

  std::vector<std::uint8_t>& image_;
  int cx_, cy_;
  std::uint32_t seed_;
};

// ---- painters for whole blocks ----

void Noisy(Cell& c, Rgba base, float spread) {
  c.Fill([&](int x, int y) { return c.Grain(base, x, y, spread); });
}

void Specked(Cell& c, Rgba base, Rgba speck, float share) {
  // Salt 1 chooses speck or base while Grain shades with salt 0. With one salt for both, the
  // specks would be exactly the pixels with the lowest noise and would all come out dark.
  c.Fill([&](int x, int y) { return c.Noise(x, y, 1) < share ? c.Grain(speck, x, y, 0.1f) : c.Grain(base, x, y, 0.12f); });
}

// A dirt side with a band of `top` colour whose depth varies per column.
void SideWithTopBand(Cell& c, Rgba top, Rgba dirt) {
  c.Fill([&](int x, int y) {
    // y is fixed at 0, so a whole column shares one draw. The depth is 3, 4 or 5 pixels, and the
    // band starts at y = 13, 12 or 11.
    const int depth = 3 + static_cast<int>(c.Noise(x, 0, 3) * 3.0f);
    return y >= kCell - depth ? c.Grain(top, x, y, 0.12f) : c.Grain(dirt, x, y, 0.15f);
  });
}

void LogSide(Cell& c, Rgba bark, float stripeContrast) {
  c.Fill([&](int x, int y) {
    // One draw per column gives vertical stripes; a contrast of 0.18 scales the bark by 0.82 to
    // 1.18, on top of the finer grain of each pixel.
    const float stripe = 1.0f - stripeContrast + stripeContrast * 2.0f * c.Noise(x, 0, 5);
    return Scaled(c.Grain(bark, x, y, 0.06f), stripe);
  });
}

void BirchSide(Cell& c) {
  c.Fill([&](int x, int y) {
    // Integer division makes blocks of 3 by 2 pixels share one draw, so the dark marks are short
    // horizontal dashes covering about 18% of the blocks.
    const bool mark = c.Noise(x / 3, y / 2, 6) < 0.18f;
    return mark ? c.Grain(Hex(0x2A2620), x, y, 0.1f) : c.Grain(Hex(0xDCD8CC), x, y, 0.05f);
  });
}

void LogTop(Cell& c, Rgba bark, Rgba wood) {
  c.Fill([&](int x, int y) {
    // The centre, 7.5, falls between pixels 7 and 8, which keeps the rings symmetrical in an
    // even-sized cell.
    const float dx = static_cast<float>(x) - 7.5f, dy = static_cast<float>(y) - 7.5f;
    const float r = std::sqrt(dx * dx + dy * dy);
    if (x == 0 || y == 0 || x == kCell - 1 || y == kCell - 1) return c.Grain(bark, x, y, 0.1f);
    // Radii whose whole part is 0, 3, 6 or 9 are darkened: pixel (4, 7) is 3.54 from the centre
    // and falls in a ring, (5, 7) is 2.55 away and does not.
    const bool ring = static_cast<int>(r) % 3 == 0;
    return c.Grain(ring ? Scaled(wood, 0.8f) : wood, x, y, 0.05f);
  });
}

void Leaves(Cell& c, Rgba green, float holes) {
  // `holes` is the share of pixels cut out, about 22% at 0.22. The separate salt keeps the holes
  // from removing just the darkest leaves.
  c.Fill([&](int x, int y) { return c.Noise(x, y, 9) < holes ? kClear : c.Grain(green, x, y, 0.25f); });
}

void Planks(Cell& c) {
  const Rgba wood = Hex(0xB08850);
  c.Fill([&](int x, int y) {
    const int board = y / 4;
    // Moves the vertical seam from board to board: x = 3, 8, 13 and then 18 % 16 = 2.
    const int seamX = (board * 5 + 3) % kCell;
    if (y % 4 == 0 || x == seamX) return Scaled(wood, 0.62f);
    // The last factor is drawn once per board, so each of the four boards gets its own tint
    // between 0.92 and 1.08.
    return Scaled(c.Grain(wood, x, y, 0.05f), 0.92f + 0.16f * c.Noise(board, 0, 11));
  });
}

// Stones or bricks laid in rows of `rowHeight`, joints offset every other row.
void Masonry(Cell& c, Rgba stone, Rgba mortar, int rowHeight, int brickWidth, float shadeSpread) {
  // rowHeight and brickWidth are divisors and must be above zero. With 4 and 8, even rows have
  // joints at x = 0 and 8; odd rows are shifted by 4 and have them at x = 4 and 12.
  c.Fill([&](int x, int y) {
    const int row = y / rowHeight;
    const int shifted = x + (row % 2) * (brickWidth / 2);
    if (y % rowHeight == 0 || shifted % brickWidth == 0) return c.Grain(mortar, x, y, 0.08f);
    const int piece = shifted / brickWidth;
    // Noise taken at (piece, row) gives every pixel of one stone the same shade, and the per-pixel
    // grain comes on top.
    const float shade = 1.0f - shadeSpread + 2.0f * shadeSpread * c.Noise(piece, row, 13);
    return Scaled(c.Grain(stone, x, y, 0.08f), shade);
  });
}

void Glass(Cell& c) {
  const Rgba frame = Hex(0xCFE8F0);
  c.Fill([&](int x, int y) {
    const bool edge = x == 0 || y == 0 || x == kCell - 1 || y == kCell - 1;
    // A short diagonal streak two pixels thick, in columns 3 to 6, for example (3, 8) and (3, 9).
    const bool glint = (x + y == 11 || x + y == 12) && x > 2 && x < 7;
    return edge || glint ? frame : kClear;
  });
}

void Water(Cell& c) {
  const Rgba blue = Hex(0x2F5FC8);
  c.Fill([&](int x, int y) {
    // The cast cuts the sine to -1, 0 or 1, so crests five rows apart bend by a pixel up or down.
    // At y = 0 the sum can be -1, whose remainder is -1 and not a crest.
    const bool crest = (y + static_cast<int>(2.0f * std::sin(static_cast<float>(x) * 0.8f))) % 5 == 0;
    // Crest blue becomes 200 * 1.3 = 260, which is stored as 255.
    return crest ? Scaled(blue, 1.3f) : c.Grain(blue, x, y, 0.08f);
  });
}

void FramedTile(Cell& c, Rgba face, Rgba frame, float spread) {
  c.Fill([&](int x, int y) {
    const bool edge = x == 0 || y == 0 || x == kCell - 1 || y == kCell - 1;
    return edge ? frame : c.Grain(face, x, y, spread);
  });
}

// The marker around the looked-at block: a thin dark outline, clear inside.
void SelectionFrame(Cell& c) {
  c.Fill([&](int x, int y) {
    const bool edge = x == 0 || y == 0 || x == kCell - 1 || y == kCell - 1;
    return edge ? Hex(0x181818) : kClear;
  });
}

void Lamp(Cell& c, Rgba glass, Rgba frame) {
  c.Fill([&](int x, int y) {
    const bool border = x < 2 || y < 2 || x >= kCell - 2 || y >= kCell - 2;
    // The cross in the middle leaves four panes of 5 by 5 pixels inside the two-pixel border.
    const bool bar = x == 7 || x == 8 || y == 7 || y == 8;
    if (border || bar) return c.Grain(frame, x, y, 0.05f);
    return c.Grain(glass, x, y, 0.06f);
  });
}

void Ore(Cell& c, Rgba fleck) {
  const Rgba stone = Hex(0x7D7D7D);
  c.Fill([&](int x, int y) {
    // The first draw picks 2 by 2 blocks, the second thins them pixel by pixel, so flecks come in
    // ragged clumps covering about 0.22 * 0.75 = 16.5% of the cell.
    const bool inVein = c.Noise(x / 2, y / 2, 17) < 0.22f && c.Noise(x, y, 18) < 0.75f;
    return inVein ? c.Grain(fleck, x, y, 0.1f) : c.Grain(stone, x, y, 0.12f);
  });
}

void CactusSide(Cell& c) {
  const Rgba green = Hex(0x2E7A2A);
  c.Fill([&](int x, int y) {
    // The outer columns are holes, matching the clear rim of CactusTop, so both faces show a body
    // one pixel in from the edge.
    if (x == 0 || x == kCell - 1) return kClear;
    const bool rib = x % 4 == 2;
    // Ribs stand at x = 2, 6, 10 and 14, with spines on them at y = 1, 5, 9 and 13.
    const bool spine = rib && y % 4 == 1;
    if (spine) return Hex(0xE8E4B0);
    return c.Grain(rib ? Scaled(green, 0.75f) : green, x, y, 0.08f);
  });
}

void CactusTop(Cell& c) {
  const Rgba green = Hex(0x3C8A34);
  c.Fill([&](int x, int y) {
    if (x == 0 || y == 0 || x == kCell - 1 || y == kCell - 1) return kClear;
    const bool ring = x == 1 || y == 1 || x == kCell - 2 || y == kCell - 2;
    return c.Grain(ring ? Scaled(green, 0.7f) : green, x, y, 0.06f);
  });
}

// ---- painters for plants (transparent background) ----

void Clear(Cell& c) {
  // The plant painters below set single pixels and leave the rest alone, so they call this first
  // to define the background.
  c.Fill([](int, int) { return kClear; });
}

void Stem(Cell& c, int top) {
  // The stalk changes column every five rows: x = 7 for y 0 to 4, x = 8 for y 5 to 9. `top` is the
  // last row painted.
  for (int y = 0; y <= top; ++y) c.Set(7 + (y / 5) % 2, y, c.Grain(Hex(0x3F8A2A), 7, y, 0.1f));
  for (int i = 0; i < 3; ++i) {
    c.Set(6 - i, 3 + i, Hex(0x4C9A32));
    c.Set(9 + i, 5 + i, Hex(0x4C9A32));
  }
}

void Flower(Cell& c, Rgba petal, Rgba centre) {
  Clear(c);
  // Drawn before the head, whose petals then cover the stem's rows 8 and 9.
  Stem(c, 9);
  for (int y = 8; y <= 14; ++y) {
    for (int x = 4; x <= 11; ++x) {
      const float dx = static_cast<float>(x) - 7.5f, dy = static_cast<float>(y) - 11.0f;
      const float d2 = dx * dx + dy * dy;
      // The centre is the 2 by 3 pixels at x = 7 and 8, y = 10 to 12; petals reach a radius of
      // about 3.2.
      if (d2 <= 1.3f) c.Set(x, y, centre);
      else if (d2 <= 10.0f) c.Set(x, y, c.Grain(petal, x, y, 0.1f));
    }
  }
}

// Grass blades rising from the bottom; `reach` is the tallest blade, `full` blades reach the top edge.
void Blades(Cell& c, Rgba green, int reach, bool full) {
  Clear(c);
  for (int x = 1; x < kCell - 1; ++x) {
    if (c.Noise(x, 0, 21) < 0.35f) continue;
    // With reach 14 and noise 0.5 the blade is 4 + 5 = 9 rows high. `reach` has no effect when
    // `full` is set.
    const int height = full ? kCell : 4 + static_cast<int>(c.Noise(x, 1, 22) * static_cast<float>(reach - 4));
    const int lean = c.Noise(x, 2, 23) < 0.5f ? -1 : 1;
    // Rows above two thirds of the height shift one pixel sideways: for height 9, rows 7 and 8.
    // Starting blades at x = 1 to 14 leaves room for that lean inside the cell.
    for (int y = 0; y < height; ++y) c.Set(x + (y > height * 2 / 3 ? lean : 0), y, c.Grain(green, x, y, 0.18f));
  }
}

void Torch(Cell& c) {
  Clear(c);
  for (int y = 0; y <= 9; ++y)
    for (int x = 7; x <= 8; ++x) c.Set(x, y, c.Grain(Hex(0x6B4A26), x, y, 0.1f));
  for (int y = 10; y <= 12; ++y)
    for (int x = 7; x <= 8; ++x) c.Set(x, y, y == 12 ? Hex(0xFFF6B0) : Hex(0xFFB020));
  c.Set(7, 13, Hex(0xFFE070));
}

void Mushroom(Cell& c, Rgba cap, bool spotted) {
  Clear(c);
  for (int y = 0; y <= 5; ++y)
    for (int x = 7; x <= 8; ++x) c.Set(x, y, Hex(0xE6DCC8));
  for (int y = 6; y <= 9; ++y) {
    // The cap is eight pixels wide, x = 4 to 11, and its top row four, x = 6 to 9, which rounds it
    // off.
    const int half = y == 9 ? 2 : 4;
    for (int x = 8 - half; x < 8 + half; ++x) {
      const bool spot = spotted && c.Noise(x, y, 25) < 0.25f;
      c.Set(x, y, spot ? Hex(0xF4F4F4) : c.Grain(cap, x, y, 0.08f));
    }
  }
}

void DeadBush(Cell& c) {
  Clear(c);
  const Rgba twig = Hex(0x8A6236);
  for (int y = 0; y < 6; ++y) c.Set(8, y, twig);
  for (int i = 0; i < 7; ++i) {
    c.Set(8 - i, 6 + i, twig);
    c.Set(8 + i, 5 + i, twig);
    // Halving i makes this middle twig climb two rows for each column, between the two diagonal
    // ones.
    c.Set(8 + i / 2, 6 + i, twig);
  }
}

void Reed(Cell& c) {
  Clear(c);
  for (const int stalk : {3, 8, 12}) {
    for (int y = 0; y < kCell; ++y) {
      // Adding the stalk's x shifts the joints: y = 3, 8 and 13 on the stalk at 12, but 2, 7 and
      // 12 on the other two.
      const bool joint = (y + stalk) % 5 == 0;
      c.Set(stalk, y, joint ? Hex(0x6FA04A) : c.Grain(Hex(0x8CC862), stalk, y, 0.08f));
      c.Set(stalk + 1, y, Hex(0x5E9440));
    }
  }
}

void TallFlowerTop(Cell& c) {
  Clear(c);
  Stem(c, 5);
  for (int y = 5; y <= 14; ++y)
    for (int x = 3; x <= 12; ++x) {
      const float dx = static_cast<float>(x) - 7.5f, dy = static_cast<float>(y) - 9.5f;
      // About 15% of the pixels in the disc are skipped and keep what was there, so the head looks
      // loose. The disc's lowest painted row is 6, right above the stem's top at 5.
      if (dx * dx + dy * dy <= 20.0f && c.Noise(x, y, 27) > 0.15f) c.Set(x, y, c.Grain(Hex(0xC04AC8), x, y, 0.15f));
    }
}

void TallFlowerBottom(Cell& c) {
  Clear(c);
  // Six rows per step, unlike Stem's five, puts the stalk at x = 7 in row 15, where it meets
  // TallFlowerTop's stem, which starts at x = 7. Changing either step can break that join.
  for (int y = 0; y < kCell; ++y) c.Set(7 + (y / 6) % 2, y, c.Grain(Hex(0x3F8A2A), 7, y, 0.1f));
  for (int i = 0; i < 4; ++i) {
    c.Set(6 - i, 6 + i, Hex(0x4C9A32));
    c.Set(9 + i, 9 + i, Hex(0x4C9A32));
  }
}

// ---- the layout ----

struct CellSpec {
  const char* name;
  int cx, cy;
  std::function<void(Cell&)> paint;
};

// Order matters as well as position: main numbers the seeds in this order, so an entry inserted
// midway changes the noise of all that follow, while one added at the end leaves the others as
// they were. Two entries with the same position would paint over each other.
std::vector<CellSpec> Layout() {
  // Shared so that matching faces agree, such as the grass top and the band on the grass side. The
  // painters capture them by value because they are run after this function has returned.
  const Rgba dirt = Hex(0x866043), grass = Hex(0x5E9E3A), snow = Hex(0xF0F4F8);
  return {
      {"grass top", 0, 0, [=](Cell& c) { Noisy(c, grass, 0.18f); }},
      {"grass side", 1, 0, [=](Cell& c) { SideWithTopBand(c, grass, dirt); }},
      {"dirt", 2, 0, [=](Cell& c) { Specked(c, dirt, Hex(0x5C402A), 0.15f); }},
      {"stone", 3, 0, [](Cell& c) { Specked(c, Hex(0x808080), Hex(0x676767), 0.2f); }},
      {"sand", 4, 0, [](Cell& c) { Noisy(c, Hex(0xDBCF9A), 0.07f); }},
      {"wood log side", 5, 0, [](Cell& c) { LogSide(c, Hex(0x6A4E2E), 0.18f); }},
      {"wood log top", 6, 0, [](Cell& c) { LogTop(c, Hex(0x6A4E2E), Hex(0xB89460)); }},
      {"leaves", 7, 0, [](Cell& c) { Leaves(c, Hex(0x3B7A24), 0.22f); }},
      {"planks", 8, 0, Planks},
      {"cobblestone", 9, 0, [](Cell& c) { Masonry(c, Hex(0x8A8A8A), Hex(0x505050), 4, 5, 0.15f); }},
      {"glass", 10, 0, Glass},
      {"water", 11, 0, Water},
      {"brick", 12, 0, [](Cell& c) { Masonry(c, Hex(0x9C4A38), Hex(0xB8B0A8), 4, 8, 0.1f); }},
      {"bedrock", 13, 0, [](Cell& c) { Specked(c, Hex(0x3A3A3A), Hex(0x121212), 0.35f); }},
      {"snow", 14, 0, [=](Cell& c) { Noisy(c, snow, 0.03f); }},
      {"floor tile", 15, 0, [](Cell& c) { FramedTile(c, Hex(0xC8C4BC), Hex(0x8C8880), 0.03f); }},

      {"flower red", 0, 1, [](Cell& c) { Flower(c, Hex(0xD82020), Hex(0xF0D040)); }},
      {"flower yellow", 1, 1, [](Cell& c) { Flower(c, Hex(0xF0D020), Hex(0xA06010)); }},
      {"flower blue", 2, 1, [](Cell& c) { Flower(c, Hex(0x3050E0), Hex(0xF0F0F0)); }},
      {"flower white", 3, 1, [](Cell& c) { Flower(c, Hex(0xF4F4F0), Hex(0xF0C020)); }},
      {"flower orange", 4, 1, [](Cell& c) { Flower(c, Hex(0xF07818), Hex(0x603010)); }},
      {"flower purple", 5, 1, [](Cell& c) { Flower(c, Hex(0x8A30C0), Hex(0xF0E060)); }},
      {"flower pink", 6, 1, [](Cell& c) { Flower(c, Hex(0xF08AB8), Hex(0xF0F0A0)); }},
      {"flower cyan", 7, 1, [](Cell& c) { Flower(c, Hex(0x30C8D0), Hex(0x205060)); }},
      {"tall grass", 8, 1, [=](Cell& c) { Blades(c, grass, 14, false); }},
      {"fern", 9, 1, [](Cell& c) { Blades(c, Hex(0x3A7A30), 11, false); }},
      {"torch", 10, 1, Torch},
      {"lamp on", 11, 1, [](Cell& c) { Lamp(c, Hex(0xFFF0A0), Hex(0xB08A40)); }},
      {"lamp off", 12, 1, [](Cell& c) { Lamp(c, Hex(0x4A4032), Hex(0x5A4A30)); }},
      {"mushroom red", 13, 1, [](Cell& c) { Mushroom(c, Hex(0xC82020), true); }},
      {"mushroom brown", 14, 1, [](Cell& c) { Mushroom(c, Hex(0x8A6040), false); }},
      {"dead bush", 15, 1, DeadBush},

      {"birch log side", 0, 2, BirchSide},
      {"birch log top", 1, 2, [](Cell& c) { LogTop(c, Hex(0xDCD8CC), Hex(0xD0B888)); }},
      {"birch leaves", 2, 2, [](Cell& c) { Leaves(c, Hex(0x6A9A3C), 0.22f); }},
      {"dark log side", 3, 2, [](Cell& c) { LogSide(c, Hex(0x3E2C1A), 0.2f); }},
      {"dark log top", 4, 2, [](Cell& c) { LogTop(c, Hex(0x3E2C1A), Hex(0x8A6A44)); }},
      {"dark leaves", 5, 2, [](Cell& c) { Leaves(c, Hex(0x24502A), 0.2f); }},
      {"cactus side", 6, 2, CactusSide},
      {"cactus top", 7, 2, CactusTop},
      {"reed", 8, 2, Reed},
      {"tall grass bottom", 9, 2, [=](Cell& c) { Blades(c, grass, kCell, true); }},
      {"tall grass top", 10, 2, [=](Cell& c) { Blades(c, grass, 12, false); }},
      {"tall flower bottom", 11, 2, TallFlowerBottom},
      {"tall flower top", 12, 2, TallFlowerTop},
      {"snow side", 13, 2, [=](Cell& c) { SideWithTopBand(c, snow, dirt); }},
      {"gravel", 14, 2, [](Cell& c) { Specked(c, Hex(0x8C8480), Hex(0x5A5450), 0.35f); }},
      {"clay", 15, 2, [](Cell& c) { Noisy(c, Hex(0xA0A6B4), 0.05f); }},

      {"sandstone", 0, 3, [](Cell& c) { Masonry(c, Hex(0xD8C890), Hex(0xB8A870), 8, 16, 0.03f); }},
      {"mossy cobblestone", 1, 3, [](Cell& c) { Masonry(c, Hex(0x7A8A6A), Hex(0x4A5A40), 4, 5, 0.2f); }},
      {"coal ore", 2, 3, [](Cell& c) { Ore(c, Hex(0x202020)); }},
      {"iron ore", 3, 3, [](Cell& c) { Ore(c, Hex(0xD8AE8C)); }},
      {"gold ore", 4, 3, [](Cell& c) { Ore(c, Hex(0xF0D040)); }},
      {"ice", 5, 3, [](Cell& c) { Noisy(c, Hex(0x9CC0F0), 0.05f); }},
      {"selection frame", 6, 3, SelectionFrame},
      {"skin", 7, 3, [](Cell& c) { Noisy(c, Hex(0xD8A47C), 0.04f); }},
  };
}

bool WriteAtlas(const std::filesystem::path& output, const std::vector<std::uint8_t>& image) {
  std::error_code ec;
  // The error is not checked here; if the folder is still missing, writing the picture fails and
  // is reported below.
  std::filesystem::create_directories(output.parent_path(), ec);
  // Written beside the target and renamed over it, so a failed run never leaves half a picture.
  const std::filesystem::path temporary = output.string() + ".tmp";
  if (stbi_write_png(temporary.string().c_str(), kSide, kSide, 4, image.data(), kSide * 4) == 0) {
    std::fprintf(stderr, "make_atlas: cannot write %s\n", temporary.string().c_str());
    std::filesystem::remove(temporary, ec);
    return false;
  }
  // Being in the same folder as the target lets the rename replace it without copying across file
  // systems.
  std::filesystem::rename(temporary, output, ec);
  if (ec) {
    // The message is printed before the clean-up, which reuses `ec` and would overwrite the
    // reason.
    std::fprintf(stderr, "make_atlas: cannot replace %s: %s\n", output.string().c_str(), ec.message().c_str());
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path output =
      argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path(VOXARIA_ASSETS_DIR) / "textures/atlas.png";
  // Starts as all zeros, so grid positions without an entry in Layout stay fully transparent.
  std::vector<std::uint8_t> image(static_cast<std::size_t>(kSide) * kSide * 4, 0);
  std::uint32_t seed = 1;
  for (const CellSpec& spec : Layout()) {
    Cell cell(image, spec.cx, spec.cy, seed++);
    spec.paint(cell);
    // Prints one table row per cell on standard output; failures go to standard error, apart from
    // the table.
    std::printf("| %s | (%d, %d) |\n", spec.name, spec.cx, spec.cy);
  }
  if (!WriteAtlas(output, image)) return 1;
  std::printf("wrote %s\n", output.string().c_str());
  return 0;
}
