// A small physics scene for the runtime's physics tests: a test runtime stepping one physics step per
// frame, and helpers that make the usual objects (boxes, bodies, mesh floors) in one line each.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/physics/box_collider.h"
#include "runtime/physics/capsule_collider.h"
#include "runtime/physics/mesh_collider.h"
#include "runtime/physics/physics.h"
#include "runtime/physics/physics_world.h"
#include "runtime/physics/rigidbody.h"
#include "runtime/physics/sphere_collider.h"
#include "runtime/testing/test_runtime.h"

namespace rt::testing {

constexpr double kStep = 0.02;

// A square of side `side` in the plane y = `height`, centred on x = z = 0, facing up.
inline std::shared_ptr<Mesh> FloorMesh(float side, float height = 0.0f) {
  auto mesh = std::make_shared<Mesh>();
  const float h = side / 2;
  mesh->SetVertices({{-h, height, -h}, {-h, height, h}, {h, height, h}, {h, height, -h}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3}, 0);
  return mesh;
}

// A floor at y = 0 made as a chunk's is: one unit quad (two triangles, own vertices) per cell, from -n to n
// on x and z.
inline std::shared_ptr<Mesh> QuadGridMesh(int n) {
  std::vector<glm::vec3> vertices;
  std::vector<std::uint32_t> indices;
  for (int x = -n; x < n; ++x)
    for (int z = -n; z < n; ++z) {
      const auto first = std::uint32_t(vertices.size());
      const float fx = float(x), fz = float(z);
      vertices.insert(vertices.end(), {{fx, 0, fz}, {fx, 0, fz + 1}, {fx + 1, 0, fz + 1}, {fx + 1, 0, fz}});
      for (const std::uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(first + corner);
    }
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(std::move(vertices));
  mesh->SetTriangles(std::move(indices), 0);
  return mesh;
}

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() { runtime.time().fixedDeltaTime = float(kStep); }

  // Frames of exactly one physics step each.
  void Steps(int count) {
    for (int i = 0; i < count; ++i) runtime.Step(kStep);
  }

  Object& BoxAt(const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(1.0f), int layer = 0) {
    Object& o = runtime.CreateObject(name);
    o.layer = layer;
    o.transform().localPosition = position;
    o.AddComponent<BoxCollider>().size = size;
    return o;
  }

  Object& BodyAt(const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(1.0f), int layer = 0) {
    Object& o = BoxAt(name, position, size, layer);
    o.AddComponent<Rigidbody>();
    return o;
  }

  // A capsule body shaped like the player, standing on whatever lies below (0.3, 1, 0.2) after settling.
  Rigidbody& SettledPlayer() {
    Object& player = runtime.CreateObject("player");
    player.transform().localPosition = {0.3f, 1.0f, 0.2f};
    player.AddComponent<CapsuleCollider>().radius = 0.4f;
    Rigidbody& body = player.AddComponent<Rigidbody>();
    body.freezeRotation = true;
    Steps(50);
    return body;
  }

  MeshCollider& MeshFloor(const std::string& name, std::shared_ptr<Mesh> mesh, int layer = 0) {
    Object& o = runtime.CreateObject(name);
    o.layer = layer;
    auto& collider = o.AddComponent<MeshCollider>();
    collider.sharedMesh = std::move(mesh);
    return collider;
  }

  // The object a ray meets, or null.
  Object* HitBy(glm::vec3 origin, glm::vec3 direction, float maxDistance = INFINITY,
                std::uint32_t mask = Physics::kDefaultRaycastLayers) {
    RaycastHit hit;
    return Physics::Raycast(Ray{origin, direction}, hit, maxDistance, mask) ? hit.object() : nullptr;
  }

  PhysicsWorld& world() { return *runtime.GetService<PhysicsWorld>(); }

  TestRuntime runtime;
};

inline void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const std::string& what = "") {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

}  // namespace rt::testing
