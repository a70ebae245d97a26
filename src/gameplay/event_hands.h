// On the player's hand model: passes the swing animation's event on to the player's controller two levels
// up, which removes the block under the pointer when the player has let go.
#pragma once

#include <string_view>

#include "runtime/object/object.h"

class EventHands : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "EventHands";
  static void Describe(rt::FieldTable<EventHands>& f) { f.Operation("OnSwing", &EventHands::OnSwing); }

  // Called by the swing clip's event. A hand model not two levels below a controller says so once.
  void OnSwing();

 private:
  bool reported_ = false;
};
