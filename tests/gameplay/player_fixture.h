// The player's tests: scripted input, recorded advertisement requests, and a player object carrying the
// controller, its rigid body (real Bullet, no gravity unless a test turns it on), an inventory panel and
// a hand of items. A block world is added on request: a 4-voxel chunk at the origin (and one above it),
// a block table with the ids the player's rules name, and box colliders where ray casts must meet blocks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/chunk.h"
#include "core/chunk_test_world.h"
#include "core/engine.h"
#include "core/voxel_info.h"
#include "gameplay/char_control.h"
#include "gameplay/event_hands.h"
#include "gameplay/mouse_look.h"
#include "runtime/ads/ads.h"
#include "runtime/anim/animator.h"
#include "runtime/input/input_service.h"
#include "runtime/input/scripted_input.h"
#include "runtime/physics/box_collider.h"
#include "runtime/physics/rigidbody.h"
#include "runtime/physics/sphere_collider.h"
#include "runtime/render/camera.h"
#include "runtime/render/mesh_filter.h"
#include "runtime/render/mesh_renderer.h"
#include "support/game_test.h"

class PlayerFixture : public GameTest {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;
  static constexpr int kTableLength = 135;

  PlayerFixture() {
    auto script = std::make_unique<rt::ScriptedInput>();
    input = script.get();
    runtime.GetService<rt::InputService>()->SetBackend(std::move(script));
    auto recorder = std::make_unique<rt::RecordingAds>();
    ads = recorder.get();
    runtime.GetService<rt::AdsService>()->SetBackend(std::move(recorder));
  }

  // ---- the player ----
  Voxaria::CharControl& MakePlayer(glm::vec3 position = glm::vec3(100.0f), int items = 2) {
    inventory = &runtime.CreateObject("Inventory");
    inventory->SetActive(false);
    rt::Object& player = runtime.CreateObject("Player");
    player.transform().localPosition = position;
    body = &player.AddComponent<rt::Rigidbody>();
    body->useGravity = false;
    body->freezeRotation = true;
    player.AddComponent<rt::SphereCollider>().radius = 0.2f;
    controller = &player.AddComponent<Voxaria::CharControl>();
    controller->speed = 3.0f;
    controller->rotationSpeed = 2.0f;
    controller->Inventory = inventory;
    camera = &runtime.CreateObject("Main Camera", &player);
    camera->tag = "MainCamera";
    camera->AddComponent<rt::Camera>().nearClipPlane = 0.01f;
    handModel = &runtime.CreateObject("Hand Model", camera);
    hand = &runtime.CreateObject("Hand", handModel);
    controller->Hand = hand;
    for (int i = 0; i < items; ++i) {
      rt::Object& item = runtime.CreateObject("Item " + std::to_string(i), handModel);
      auto& renderer = item.AddComponent<rt::MeshRenderer>();
      renderer.SetEnabled(i == 0);
      controller->ItemInHand.emplace_back(&renderer);
    }
    return *controller;
  }

  // The hand's animation controller: a swing of `length` seconds whose event comes at `hitAt`.
  rt::Animator& GiveTheHandASwing(float length = 0.5f, float hitAt = 0.25f) {
    auto clip = std::make_shared<rt::AnimationClip>();
    clip->name = "swing";
    clip->length = length;
    clip->events = {{hitAt, "OnSwing"}};
    auto& animator = handModel->AddComponent<rt::Animator>();
    animator.integers = {"shoot_type"};
    animator.triggers = {"shoot"};
    animator.states = {{"Idle", nullptr, "", {{"shoot", {{"shoot_type", 3}}, "Swing"}}}, {"Swing", clip, "Idle", {}}};
    handModel->AddComponent<EventHands>();
    controller->animator = &animator;
    return animator;
  }

  // ---- the world ----
  // Ids 1 (dirt) and 2 (grass) carry the controller as their handler, as the shipped templates do.
  void MakeWorld() {
    Voxaria::Engine::ChunkSideLength = 4;
    Voxaria::Engine::TextureUnit = 0.25f;
    Voxaria::Engine::TexturePadding = 0.0f;
    std::vector<chunk_test_world::BlockSpec> blocks(kTableLength);
    blocks[0].transparency = Voxaria::Transparency::semiTransparent;
    for (int id : {8, 134}) blocks[std::size_t(id)].transparency = Voxaria::Transparency::transparent;
    for (std::size_t id = 0; id < blocks.size(); ++id) blocks[id].texture = {glm::vec2(float(id % 4), 1.0f)};
    chunk_test_world::InstallBlocks(runtime, blocks);
    for (const char* name : {"block_1", "block_2"})
      runtime.assets().Template(name)->AddComponent<Voxaria::CharControl>();
    chunkTemplate = &chunk_test_world::MakeChunkTemplate(runtime);
    chunk = &chunk_test_world::SpawnChunk(runtime, *chunkTemplate, {0, 0, 0});
  }
  // A chunk on top of the first one, the two linked as neighbours the way spawning links them.
  Voxaria::Chunk& ChunkAbove() {
    Voxaria::Chunk& above = chunk_test_world::SpawnChunk(runtime, *chunkTemplate, {0, 1, 0});
    chunk->NeighborChunks[std::size_t(Direction::up)] = &above;
    above.NeighborChunks[std::size_t(Direction::down)] = chunk;
    return above;
  }
  // A block that ray casts meet: a unit box on the chunk's object around it.
  void SolidBlock(const Index& at, std::uint16_t id) {
    chunk->SetVoxel(at, id, false);
    chunk->object().AddComponent<rt::BoxCollider>().center = at.ToVector();
  }
  VoxelInfo Hit(const Index& at, const Index& front) const {
    return VoxelInfo(at, front, rt::Handle<Voxaria::Chunk>(chunk));
  }
  std::uint16_t At(const Index& at) const { return chunk->GetVoxel(at); }

  // ---- frames ----
  void Frame() { runtime.Step(kFrame); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Press(rt::KeyCode key) {
    input->Press(key);
    Frame();
  }
  // A key pressed and released within one frame.
  void Tap(rt::KeyCode key) {
    input->Press(key);
    input->Release(key);
    Frame();
  }

  rt::ScriptedInput* input = nullptr;
  rt::RecordingAds* ads = nullptr;
  rt::Object* inventory = nullptr;
  rt::Object* camera = nullptr;
  rt::Object* handModel = nullptr;
  rt::Object* hand = nullptr;
  rt::Rigidbody* body = nullptr;
  Voxaria::CharControl* controller = nullptr;
  rt::Object* chunkTemplate = nullptr;
  Voxaria::Chunk* chunk = nullptr;
};
