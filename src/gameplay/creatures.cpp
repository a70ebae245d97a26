#include "gameplay/creatures.h"

#include <glm/gtc/quaternion.hpp>

#include "runtime/anim/animation.h"
#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"
#include "runtime/physics/rigidbody.h"
#include "runtime/time/random.h"

// ---- the probe ----

void MobAICollision::OnTriggerEnter(rt::Collider&) { isCollision = true; }

void MobAICollision::OnTriggerExit(rt::Collider&) { isCollision = false; }

// ---- the running creature ----

int MobsAI::DrawTurn(rt::Random& random) { return random.Range(kLowestTurn, kTurnsBelow); }

void MobsAI::OnStart() {
  rigidBody_ = GetComponent<rt::Rigidbody>();
  collisionProbe_ = object().GetComponentInChildren<MobAICollision>();
  anim_ = object().GetComponentInParent<rt::Animation>();
  runtime().Destroy(object(), kLifeSeconds);
}

// Destroying twice in one frame (fallen out as the life ends) is harmless: the object goes once.
void MobsAI::MobStep() {
  Turn();
  if (state_ == MobState::RUN) Run();
  FallOut();
}

void MobsAI::Turn() {
  if (turnTimer_ > 0.0f) {
    turnTimer_ -= runtime().time().deltaTime;
    return;
  }
  transform().Rotate({0.0f, float(DrawTurn(runtime().random())), 0.0f});
  turnTimer_ = kTurnSeconds;
}

void MobsAI::Run() {
  if (rt::Animation* anim = anim_.get(); anim && !anim->IsPlaying(kRunClip)) anim->Play();
  if (rt::Rigidbody* body = Body()) SetRunVelocity(*body);
}

// Along the facing at the run speed, keeping what gravity gives; while the probe touches something the
// creature rises instead and its motion along the world's z axis turns round.
void MobsAI::SetRunVelocity(rt::Rigidbody& body) const {
  const float vy = body.velocity.y;
  const glm::vec3 d = transform().rotation() * glm::vec3(0.0f, vy, kRunSpeed);
  const MobAICollision* probe = collisionProbe_.get();
  const bool touching = probe && probe->isCollision;
  body.velocity = touching ? glm::vec3(d.x, kHopSpeed, -d.z) : glm::vec3(d.x, vy, d.z);
}

void MobsAI::FallOut() {
  if (transform().position().y < kFallOutHeight) runtime().Destroy(object());
}

rt::Rigidbody* MobsAI::Body() {
  rt::Rigidbody* body = rigidBody_.get();
  if (!body && !reportedNoBody_) {
    rt::Log::Warning("MobsAI on \"{}\" has no Rigidbody: the creature stands where it is", object().name);
    reportedNoBody_ = true;
  }
  return body;
}

// ---- the bare body ----

void AICore::OnStart() {
  rigidBody_ = GetComponent<rt::Rigidbody>();
  anim_ = object().GetComponentInParent<rt::Animation>();
  runtime().Destroy(object(), kLifeSeconds);
}
