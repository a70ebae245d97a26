// The player's survival stats, health and hunger, and the tick that changes them once a minute of game
// time: hunger falls by a point, a well-fed player (15 or more) regains a health point and a starving
// one (5 or less) loses one. Every change is clamped to 0..maximum and refreshes the HUD.
#pragma once

#include <string_view>

#include "runtime/object/component_registry.h"
#include "runtime/object/object.h"

class HUD;

class Character : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "Character";
  static void Describe(rt::FieldTable<Character>& f) {
    f.Field("hud", &Character::hud)
        .Field("Health", &Character::Health)
        .Field("MaxHealth", &Character::MaxHealth)
        .Field("Hunger", &Character::Hunger)
        .Field("MaxHunger", &Character::MaxHunger);
  }

  static constexpr float kTickSeconds = 60.0f;
  static constexpr int kRegenerateFrom = 15;  // hunger at or above which health comes back
  static constexpr int kStarveFrom = 5;       // hunger at or below which health is lost

  rt::Handle<HUD> hud;
  int Health = 20;
  int MaxHealth = 20;
  int Hunger = 20;  // 20 is fully fed
  int MaxHunger = 20;

  void TakeDamage(int amount);
  void RestoreHealth(int amount);
  void RestoreHunger(int amount);

  void OnStart() override;

 private:
  void ConsumeHunger();
  void Regenerate();
  void SurvivalTick();
  // The display, or null with one log line for the whole life of this character.
  HUD* Display();

  bool reportedNoHud_ = false;
};

// value + delta limited to lo..hi, computed wide so no amount can overflow.
int ClampedSum(int value, long long delta, int lo, int hi);
