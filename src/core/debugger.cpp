#include "core/debugger.h"

#include <array>
#include <string>

#include "core/engine.h"
#include "runtime/input/input.h"
#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"
#include "runtime/render/light.h"
#include "runtime/ui/gui.h"

namespace Voxaria {

namespace {

// Top to bottom. R has no handler anywhere in the game; its line is shown all the same.
constexpr std::array<std::string_view, 7> kKeyHelp{
    "1-9 - select block", "RMB - place block",      "LMB - remove block", "F - toggle flashlight",
    "T - toggle torch",   "R - toggle speed boost", "V - save world",
};

// The box's left edge, and how far its top stands above the bottom of the screen.
constexpr float kBoxLeft = 20.0f;
constexpr float kBoxTopAboveBottom = 200.0f;

// A light the scene forgot to give is skipped with a line saying which one, not a crash.
void ToggleLight(const rt::Handle<rt::Object>& holder, std::string_view field) {
  rt::Light* light = holder ? holder->GetComponent<rt::Light>() : nullptr;
  if (!light) {
    rt::Log::Warning("Voxaria: Debugger.{} names no object with a light; nothing to switch.", field);
    return;
  }
  light->SetEnabled(!light->enabled());
}

}  // namespace

void Debugger::Describe(rt::FieldTable<Debugger>& f) {
  f.Field("Flashlight", &Debugger::Flashlight).Field("Torch", &Debugger::Torch).Field("ShowGUI", &Debugger::ShowGUI);
}

void Debugger::OnUpdate() {
  if (rt::Input::GetKeyDown(rt::KeyCode::V)) Engine::SaveWorldInstant();
  if (rt::Input::GetKeyDown(rt::KeyCode::F)) ToggleLight(Flashlight, "Flashlight");
  if (rt::Input::GetKeyDown(rt::KeyCode::T)) ToggleLight(Torch, "Torch");
  Autosave();
}

// Fires in the first frame after the timer has run below 0; what it ran over is not carried into the
// next period.
void Debugger::Autosave() {
  if (autosaveTimer < 0.0f) {
    autosaveTimer = kAutosaveSeconds;
    Engine::SaveWorld();
    return;
  }
  autosaveTimer -= runtime().time().deltaTime;
}

void Debugger::OnGui() {
  if (!ShowGUI) return;
  rt::Gui::BeginHorizontal();
  rt::Gui::Space(kBoxLeft);
  rt::Gui::BeginVertical();
  rt::Gui::Space(rt::Gui::ScreenSize().y - kBoxTopAboveBottom);
  rt::Gui::BeginVertical("Box");
  for (const std::string_view line : kKeyHelp) rt::Gui::Label(line);
  rt::Gui::EndVertical();
  rt::Gui::EndVertical();
  rt::Gui::EndHorizontal();
}

}  // namespace Voxaria
