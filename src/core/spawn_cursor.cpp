#include "core/spawn_cursor.h"

#include <cstdlib>

namespace Voxaria {

namespace {
constexpr float kColumnFactor = 1.3f;
}  // namespace

SpawnCursor::SpawnCursor(const Index& origin, int range, int heightRange)
    : origin_(origin),
      range_(range),
      heightRange_(heightRange),
      // Single precision, as the comparison below: 10 × 1.3 lets a grid distance of 12 in, not 13.
      columnLimit_(float(range) * kColumnFactor),
      cursorX_(origin.x),
      cursorY_(origin.y),
      cursorZ_(origin.z) {
  ended_ = range < 0;
}

bool SpawnCursor::Accepted(int x, int y, int z) const {
  if (std::abs(y) > heightRange_) return false;
  const int columnDistance = std::abs(origin_.x - x) + std::abs(origin_.z - z);
  return float(columnDistance) < columnLimit_;
}

void SpawnCursor::StartLayer() {
  cursorY_ = origin_.y - currentLoop_;
  cursorZ_ = origin_.z - currentLoop_;
}

bool SpawnCursor::Advance() {
  if (cursorZ_ < origin_.z + currentLoop_) {
    ++cursorZ_;
    return false;
  }
  cursorZ_ = origin_.z - currentLoop_;
  if (cursorY_ < origin_.y + currentLoop_) {
    ++cursorY_;
    return false;
  }
  // The y–z layer of this x is done; the next position is the next x's, or the next cube's first.
  if (cursorX_ < origin_.x + currentLoop_) {
    ++cursorX_;
  } else if (++currentLoop_ > range_) {
    ended_ = true;
  } else {
    cursorX_ = origin_.x - currentLoop_;
  }
  StartLayer();
  return true;
}

SpawnCursor::Step SpawnCursor::Next(Index& position) {
  if (pendingLayerDone_) {
    pendingLayerDone_ = false;
    return Step::LayerDone;
  }
  while (!ended_) {
    const int x = cursorX_, y = cursorY_, z = cursorZ_;
    const bool layerDone = Advance();
    if (Accepted(x, y, z)) {
      position = Index(x, y, z);
      // The visit comes first; the layer's budget test follows it on the next call.
      pendingLayerDone_ = layerDone;
      return Step::Visit;
    }
    if (layerDone) return Step::LayerDone;
  }
  return Step::End;
}

}  // namespace Voxaria
