// A test runtime holding a player's Character and its HUD, wired to each other, with ten images per row
// and the game's container sprites (empty, half, full).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gameplay/character.h"
#include "gameplay/gameplay_components.h"
#include "gameplay/hud.h"
#include "runtime/render/texture_field.h"
#include "runtime/runtime_components.h"
#include "runtime/testing/test_runtime.h"
#include "runtime/ui/image.h"

class SurvivalTest : public ::testing::Test {
 protected:
  enum Look : std::size_t { kEmpty = 0, kHalf = 1, kFull = 2 };

  SurvivalTest() : runtime(Registered()) {
    playerObject = &runtime.CreateObject("Player");
    character = &playerObject->AddComponent<Character>();
    display = &runtime.CreateObject("HUD");
    hud = &display->AddComponent<HUD>();
    character->hud = rt::Handle<HUD>(hud);
    hud->character = rt::Handle<Character>(character);
    for (int i = 0; i < HUD::kMaxContainers; ++i) {
      hud->HealthImage.emplace_back(&AddImage("Heart", i));
      hud->HungerImage.emplace_back(&AddImage("Food", i));
    }
    hud->HealthSprite = Sprites(0);
    hud->HungerSprite = Sprites(3);
  }

  void Frame(double seconds = 1.0 / 60.0) { runtime.Step(seconds); }
  // Game time passes in frames of at most the runtime's longest frame.
  void Advance(double seconds) {
    const double step = 0.25;
    for (; seconds > step / 2; seconds -= step) Frame(std::min(step, seconds));
  }
  // The look each health (or hunger) container shows, as indices into the sprite array.
  std::vector<std::size_t> Looks(const std::vector<rt::Handle<rt::Image>>& images,
                                 const std::vector<std::shared_ptr<rt::Sprite>>& sprites) const {
    std::vector<std::size_t> looks;
    for (const auto& image : images) {
      const auto at = std::find(sprites.begin(), sprites.end(), image->sprite);
      looks.push_back(static_cast<std::size_t>(at - sprites.begin()));
    }
    return looks;
  }
  std::vector<std::size_t> HealthLooks() const { return Looks(hud->HealthImage, hud->HealthSprite); }
  std::vector<std::size_t> HungerLooks() const { return Looks(hud->HungerImage, hud->HungerSprite); }
  int Warnings() const { return runtime.logger().Count(rt::LogLevel::Warning); }

  rt::TestRuntime runtime;
  rt::Object* playerObject = nullptr;
  rt::Object* display = nullptr;
  Character* character = nullptr;
  HUD* hud = nullptr;

 private:
  static rt::TestRuntimeOptions Registered() {
    rt::RegisterRuntimeComponents();
    RegisterGameplayComponents();
    return {};
  }
  rt::Image& AddImage(const std::string& name, int i) {
    return runtime.CreateObject(name + std::to_string(i), display).AddComponent<rt::Image>();
  }
  // The three looks of one row of the game's container sheet, starting at cell `first`.
  std::vector<std::shared_ptr<rt::Sprite>> Sprites(int first) {
    const auto texture = rt::LoadAssetTexture(runtime, "textures/hud.png");
    std::vector<std::shared_ptr<rt::Sprite>> looks;
    for (int cell = first; cell < first + 3; ++cell)
      looks.push_back(rt::Sprite::Create(texture, {16.0f * cell, 0.0f, 16.0f, 16.0f}, {0.5f, 0.5f}));
    return looks;
  }
};
