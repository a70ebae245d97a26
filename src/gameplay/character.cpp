/*
 * Keeps health and hunger within bounds. A repeating timer started in OnStart drives SurvivalTick,
 * and each change is clamped by ClampedSum before the HUD is refreshed, so the stats still work
 * without a display.
 */
#include "gameplay/character.h"

#include "gameplay/hud.h"
#include "runtime/log/log.h"

int ClampedSum(int value, long long delta, int lo, int hi) {
  const long long v = static_cast<long long>(value) + delta;
  if (v < lo) return lo;
  if (v > hi) return hi;
  return static_cast<int>(v);
}

void Character::OnStart() {
  InvokeRepeating([this] { SurvivalTick(); }, kTickSeconds, kTickSeconds);
}

void Character::TakeDamage(int amount) {
  // Widened before the minus sign, because negating the lowest int would overflow.
  Health = ClampedSum(Health, -static_cast<long long>(amount), 0, MaxHealth);
  if (HUD* display = Display()) display->UpdateHealth();
}

void Character::RestoreHealth(int amount) {
  Health = ClampedSum(Health, amount, 0, MaxHealth);
  if (HUD* display = Display()) display->UpdateHealth();
}

void Character::RestoreHunger(int amount) {
  Hunger = ClampedSum(Hunger, amount, 0, MaxHunger);
  if (HUD* display = Display()) display->UpdateHunger();
}

void Character::ConsumeHunger() {
  Hunger = ClampedSum(Hunger, -1, 0, MaxHunger);
  if (HUD* display = Display()) display->UpdateHunger();
}

void Character::Regenerate() { RestoreHealth(1); }

// Hunger falls first and the thresholds test the new value: 16 drops to 15 and still heals, 6
// drops to 5 and already costs health.
void Character::SurvivalTick() {
  ConsumeHunger();
  if (Hunger >= kRegenerateFrom)
    Regenerate();
  else if (Hunger <= kStarveFrom)
    TakeDamage(1);
}

HUD* Character::Display() {
  if (HUD* display = hud.get()) return display;
  if (!reportedNoHud_) {
    reportedNoHud_ = true;
    rt::Log::Warning("Character on \"{}\" has no HUD: its stats change but are not shown", object().name);
  }
  return nullptr;
}
