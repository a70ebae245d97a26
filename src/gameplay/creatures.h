// Creatures: simple bodies that run about the world for two minutes of game time and then vanish.
//
// `MobsAI` drives one: it runs forward at a fixed speed, turns by a random angle about every five seconds,
// hops and swerves while its probe touches something, keeps its run clip playing, and removes itself after
// 120 seconds or once it has fallen below the world. `MobAICollision` is the probe, a trigger on the
// creature's tree (the physics never reports a body's own colliders to it). `AICore` is a bare body that
// only removes itself after 120 seconds.
//
// A creature missing a part keeps what it can: without a probe it never senses contact, without an
// animation it plays nothing, and without a rigid body it stands where it is (said once in the log) while
// it still turns, ages and falls out.
#pragma once

#include <string_view>

#include "runtime/object/component_registry.h"
#include "runtime/object/handle.h"
#include "runtime/object/object.h"

namespace rt {
class Animation;
class Random;
class Rigidbody;
}  // namespace rt

enum class MobState { IDLE = 0, RUN = 1 };

// True from the moment a collider enters the probe's trigger until one leaves it. It keeps no count: the
// first collider to leave clears the flag, whatever else is still inside.
class MobAICollision : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "MobAICollision";
  static void Describe(rt::FieldTable<MobAICollision>& f) { f.Field("isCollision", &MobAICollision::isCollision); }

  bool isCollision = false;

  void OnTriggerEnter(rt::Collider& other) override;
  void OnTriggerExit(rt::Collider& other) override;
};

class MobsAI : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "MobsAI";
  static void Describe(rt::FieldTable<MobsAI>&) {}

  static constexpr float kLifeSeconds = 120.0f;
  static constexpr float kTurnSeconds = 5.0f;
  static constexpr int kLowestTurn = -150;  // degrees, drawn
  static constexpr int kTurnsBelow = 150;   // degrees, never drawn
  static constexpr float kRunSpeed = 2.0f;  // along the facing, units per second
  static constexpr float kHopSpeed = 2.0f;  // upward, while the probe touches something
  static constexpr float kFallOutHeight = -100.0f;
  static constexpr std::string_view kRunClip = "run";

  // A turn in whole degrees, uniform over kLowestTurn..kTurnsBelow - 1.
  static int DrawTurn(rt::Random& random);

  MobState state() const { return state_; }
  float turnTimer() const { return turnTimer_; }

  void OnStart() override;
  void OnUpdate() override { MobStep(); }

 private:
  // One frame of the creature, all at once: turning, running, falling out.
  void MobStep();
  void Turn();
  void Run();
  void SetRunVelocity(rt::Rigidbody& body) const;
  void FallOut();
  rt::Rigidbody* Body();

  rt::Handle<MobAICollision> collisionProbe_;
  rt::Handle<rt::Rigidbody> rigidBody_;
  rt::Handle<rt::Animation> anim_;
  float turnTimer_ = 0.0f;  // the first step turns at once
  MobState state_ = MobState::RUN;
  bool reportedNoBody_ = false;
};

class AICore : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "AICore";
  static void Describe(rt::FieldTable<AICore>&) {}

  static constexpr float kLifeSeconds = 120.0f;

  rt::Rigidbody* rigidBody() const { return rigidBody_.get(); }
  rt::Animation* anim() const { return anim_.get(); }

  void OnStart() override;

 private:
  rt::Handle<rt::Rigidbody> rigidBody_;
  rt::Handle<rt::Animation> anim_;
};
