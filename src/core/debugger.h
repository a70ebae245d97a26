// The debug overlay of the world scene: V saves the world at once, F and T switch the flashlight and the
// torch, the world is saved every 60 seconds of game time, and a box near the lower left corner can list
// the game's keys.
#pragma once

#include <string_view>

#include "runtime/object/handle.h"
#include "runtime/object/object.h"

namespace Voxaria {

class Debugger : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "Voxaria.Debugger";
  static void Describe(rt::FieldTable<Debugger>& f);

  // ---- editor-set ----
  rt::Handle<rt::Object> Flashlight;  // its light is what F switches
  rt::Handle<rt::Object> Torch;       // its light is what T switches
  bool ShowGUI = false;               // draw the key box

  static constexpr float kAutosaveSeconds = 60.0f;

  void OnUpdate() override;
  void OnGui() override;

 private:
  void Autosave();

  float autosaveTimer = kAutosaveSeconds;  // game seconds until the next autosave
};

}  // namespace Voxaria
