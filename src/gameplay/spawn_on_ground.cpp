#include "gameplay/spawn_on_ground.h"

#include <algorithm>

#include "core/chunk.h"
#include "core/chunk_manager.h"
#include "core/engine.h"
#include "runtime/log/log.h"
#include "runtime/physics/physics.h"
#include "runtime/physics/rigidbody.h"

namespace {

// Clear of the ground the player lands on, so the first contact is a landing, not an overlap.
constexpr float kClearance = 0.05f;
// Colliders join the physics world a step after their chunk is built: the world must rest this long.
constexpr int kRestingFramesBeforeGivingUp = 30;

// Through the update queue (meshed, with its collider), or all air: a chunk beside the layers the height
// range keeps never enters the queue, but an empty one holds no ground anyway.
bool Built(const Voxaria::Chunk& chunk) { return !chunk.Fresh || (chunk.VoxelsDone && chunk.Empty); }

}  // namespace

void SpawnOnGround::OnStart() {
  body_ = GetComponent<rt::Rigidbody>();
  spawnPoint_ = transform().position();
  if (rt::Rigidbody* body = body_.get()) {
    gravity_ = body->useGravity;
    body->useGravity = false;
  }
  waiting_ = true;
}

void SpawnOnGround::OnUpdate() {
  if (!waiting_ || !Voxaria::Engine::Initialized) return;
  if (!column_.has_value()) column_ = Voxaria::Engine::PositionToChunkIndex(spawnPoint_);
  if (!column_) {
    rt::Log::Warning("\"{}\" spawns outside the world; it starts where it stands.", object().name);
    return Release();
  }
  if (const std::optional<float> ground = FindGround()) {
    StandAt(*ground);
    return Release();
  }
  restingFrames_ = NothingMoreToCome() ? restingFrames_ + 1 : 0;
  if (restingFrames_ > kRestingFramesBeforeGivingUp && LowerLayersLeft()) {
    LookOneLayerLower();
  } else if (restingFrames_ > kRestingFramesBeforeGivingUp) {
    rt::Log::Warning("\"{}\" found no ground under its spawn point; it starts where it stands.", object().name);
    return Release();
  }
  transform().SetPosition(spawnPoint_);
  if (rt::Rigidbody* body = body_.get()) body->velocity = glm::vec3(0.0f);
}

// Layer by layer from the top of the spawned column: every layer down to the ground must be built (so no
// ground above can still appear), and the first ground below the built layers is where the player stands.
std::optional<float> SpawnOnGround::FindGround() const {
  const float layer = float(Voxaria::Engine::ChunkSideLength.get()) * Voxaria::Engine::ChunkScale->y;
  const auto [bottom, top] = SpawnedLayers();
  const float rayStart = (float(top) + 1.0f) * layer;
  for (int y = top; y >= bottom; --y) {
    const Voxaria::Chunk* chunk = Voxaria::ChunkManager::GetChunkComponent(column_->x, y, column_->z);
    if (!chunk || !Built(*chunk)) return std::nullopt;
    const rt::Ray down{glm::vec3(spawnPoint_.x, rayStart, spawnPoint_.z), glm::vec3(0.0f, -1.0f, 0.0f)};
    rt::RaycastHit hit;
    // A layer's voxels reach half a voxel below its lowest centre.
    if (rt::Physics::Raycast(down, hit, rayStart - (float(y) - 0.5f / layer) * layer)) return hit.point.y;
  }
  return std::nullopt;
}

// The spawning has made the whole column and rests: what is not built by now will not be.
bool SpawnOnGround::NothingMoreToCome() const {
  if (Voxaria::ChunkManager::SpawningChunks || !Voxaria::ChunkManager::chunkUpdateQueue->empty()) return false;
  const auto [bottom, top] = SpawnedLayers();
  for (int y = bottom; y <= top; ++y)
    if (!Voxaria::ChunkManager::GetChunkComponent(column_->x, y, column_->z)) return false;
  return true;
}

// A small spawn distance builds only the layers near the spawn point; the ground may lie lower.
bool SpawnOnGround::LowerLayersLeft() const { return SpawnedLayers().first > -Voxaria::Engine::HeightRange; }

// The spawning follows the player's chunk, so holding the player a layer lower builds the layers there.
void SpawnOnGround::LookOneLayerLower() {
  spawnPoint_.y -= float(Voxaria::Engine::ChunkSideLength.get()) * Voxaria::Engine::ChunkScale->y;
  column_ = Voxaria::Engine::PositionToChunkIndex(spawnPoint_);
  restingFrames_ = 0;
}

std::pair<int, int> SpawnOnGround::SpawnedLayers() const {
  const int range = Voxaria::Engine::HeightRange;
  const int reach = Voxaria::Engine::ChunkSpawnDistance;
  return {std::max(-range, column_->y - reach), std::min(range, column_->y + reach)};
}

void SpawnOnGround::StandAt(float groundHeight) {
  const glm::vec3 standing(spawnPoint_.x, groundHeight + footOffset + kClearance, spawnPoint_.z);
  transform().SetPosition(standing);
  rt::Log::Info("\"{}\" stands on the ground at ({}, {}, {})", object().name, standing.x, standing.y, standing.z);
}

void SpawnOnGround::Release() {
  if (rt::Rigidbody* body = body_.get()) {
    body->useGravity = gravity_;
    body->velocity = glm::vec3(0.0f);
  }
  waiting_ = false;
}
