// Pick-ups: small spinning objects that the player collects by walking into them. Food restores hunger,
// a health potion restores health. A pick-up vanishes once collected (at the end of that frame), and its
// holder, the parent object, vanishes two minutes of game time after the pick-up appeared, collected or
// not.
#pragma once

#include <string_view>

#include "runtime/object/component_registry.h"
#include "runtime/object/object.h"

class Character;

// Spins its object about its own up axis at 20 degrees per second of game time.
class ItemRot : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "ItemRot";
  static void Describe(rt::FieldTable<ItemRot>&) {}

  static constexpr float kDegreesPerSecond = 20.0f;

  void OnUpdate() override;
};

// What Food and HealthPotion share: finding the character, the holder's lifetime and collecting once.
class PickUp : public ItemRot {
 public:
  static constexpr float kHolderLifeSeconds = 120.0f;
  static constexpr std::string_view kPlayerTag = "Player";

  void OnStart() override;
  void OnTriggerEnter(rt::Collider& other) override;

  bool collected() const { return collected_; }

 protected:
  virtual void GiveTo(Character& character) = 0;

 private:
  rt::Handle<Character> character_;
  // Two of the player's colliders may enter in the same frame, before the destruction takes effect.
  bool collected_ = false;
};

class Food : public PickUp {
 public:
  static constexpr std::string_view kTypeName = "Food";
  static void Describe(rt::FieldTable<Food>& f) { f.Field("Restore", &Food::Restore); }

  int Restore = 3;  // hunger points given

 protected:
  void GiveTo(Character& character) override;
};

class HealthPotion : public PickUp {
 public:
  static constexpr std::string_view kTypeName = "HealthPotion";
  static void Describe(rt::FieldTable<HealthPotion>&) {}

  static constexpr int kRestore = 3;  // health points given

 protected:
  void GiveTo(Character& character) override;
};
