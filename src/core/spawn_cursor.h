// The walk of a spawn sequence over the chunk grid: cubes of growing half-size around the centre, nearest
// first, each cube visiting every position again, x slowest and z fastest, all ascending.
//
// A position is visited when its chunk height lies within the height range (absolute, whatever the
// centre's height) and its horizontal grid distance |dx| + |dz| is below range × 1.3, which cuts off the
// cube's corners. After each x's whole y–z layer the walk reports the layer done, where the sequence
// tests its frame budget.
#pragma once

#include "core/index.h"

namespace Voxaria {

class SpawnCursor {
 public:
  enum class Step { Visit, LayerDone, End };

  // `range` and `heightRange` are at least 0; the centre and range lie inside the world (the chunk
  // manager checks), so no coordinate here leaves 32 bits.
  SpawnCursor(const Index& origin, int range, int heightRange);

  // Visit (with `position` set), LayerDone, or End once the last cube is done; End again after that.
  Step Next(Index& position);

  int currentLoop() const { return currentLoop_; }

 private:
  bool Accepted(int x, int y, int z) const;
  void StartLayer();
  // Moves past the current position; true when that finished the y–z layer of the current x.
  bool Advance();

  Index origin_;
  int range_;
  int heightRange_;
  float columnLimit_;
  int currentLoop_ = 0;
  int cursorX_;
  int cursorY_;
  int cursorZ_;
  bool ended_ = false;
  bool pendingLayerDone_ = false;  // the last visit finished its layer; the budget test is still due
};

}  // namespace Voxaria
