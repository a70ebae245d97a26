/*
 * Spins pick-ups, gives their benefit to the player on touch and removes them. PickUp handles the
 * search for the character, the lifetime and the collecting; its subclasses supply only GiveTo.
 */
#include "gameplay/pickups.h"

#include "gameplay/character.h"
#include "gameplay/hud.h"  // the character refreshes it
#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"
#include "runtime/physics/collider.h"

// Scaling by the frame time keeps the speed independent of the frame rate: a frame of 0.05 seconds
// turns 1 degree.
void ItemRot::OnUpdate() { transform().Rotate({0.0f, kDegreesPerSecond * runtime().time().deltaTime, 0.0f}); }

void PickUp::OnStart() {
  character_ = rt::Handle<Character>(runtime().FindObjectOfType<Character>());
  if (!character_)
    rt::Log::Warning("{} on \"{}\" found no Character in the scene: collecting it gives nothing", type().name,
                     object().name);
  if (rt::Object* holder = object().parent()) {
    runtime().Destroy(*holder, kHolderLifeSeconds);
    return;
  }
  rt::Log::Warning("{} on \"{}\" has no holder object: it removes itself when the holder would", type().name,
                   object().name);
  runtime().Destroy(object(), kHolderLifeSeconds);
}

void PickUp::OnTriggerEnter(rt::Collider& other) {
  if (collected_ || other.object().tag != kPlayerTag) return;
  collected_ = true;
  // Without a character the pick-up is still used up and destroyed.
  if (Character* character = character_.get()) GiveTo(*character);
  runtime().Destroy(object());
}

void Food::GiveTo(Character& character) { character.RestoreHunger(Restore); }

void HealthPotion::GiveTo(Character& character) { character.RestoreHealth(kRestore); }
