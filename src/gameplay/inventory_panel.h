// What the player's controller asks of the inventory panel's component each time the panel opens: a fresh
// build of its cells, run as a task that the controller owns.
#pragma once

#include "runtime/tasks/task.h"

namespace Voxaria {

class InventoryPanel {
 public:
  virtual ~InventoryPanel() = default;
  // The build routine, not yet started: the controller starts it.
  virtual rt::Task ChangeInventory() = 0;
};

}  // namespace Voxaria
