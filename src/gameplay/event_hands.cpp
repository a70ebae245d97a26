/*
 * Climbs from the hand model to its grandparent and forwards the swing event to the CharControl
 * there, whose OnSwing clears isSwinging.
 */
#include "gameplay/event_hands.h"

#include <utility>

#include "gameplay/char_control.h"
#include "runtime/log/log.h"

void EventHands::OnSwing() {
  const rt::Object* parent = object().parent();
  const rt::Object* grandparent = parent ? parent->parent() : nullptr;
  if (Voxaria::CharControl* controller = grandparent ? grandparent->GetComponent<Voxaria::CharControl>() : nullptr)
    return controller->OnSwing();
  // exchange returns the old flag, so only the first failure logs.
  if (!std::exchange(reported_, true))
    rt::Log::Warning("EventHands on \"{}\": no CharControl two levels up; the swing removes nothing.", object().name);
}
