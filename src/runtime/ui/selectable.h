// What the pointer can click: a button or a toggle. A click reaches the first selectable on the pressed
// graphic's object or above it, when the press and the release both land on it.
#pragma once

#include "runtime/object/object.h"

namespace rt {

class Selectable : public Component {
 public:
  bool interactable = true;

  // The pointer's click: does nothing unless the selectable is interactable, enabled and active.
  void Click();

 protected:
  virtual void OnClick() = 0;
};

}  // namespace rt
