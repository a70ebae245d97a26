// A component without behaviour, kept so that scenes naming it load.
#pragma once

#include <string_view>

#include "runtime/object/object.h"

class CharacterController : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "CharacterController";
};
