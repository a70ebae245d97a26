// A small offscreen scene for drawing tests: one hidden 64x64 window shared by a suite, a fresh runtime per
// test with the GL renderer, a main camera, and helpers to place meshes and read pixels back.
//
// Where no OpenGL 3.3 context can be made (no Mesa, no EGL) every test of the suite skips with a message.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/platform/window.h"
#include "runtime/render/camera.h"
#include "runtime/render/gl_renderer.h"
#include "runtime/render/material.h"
#include "runtime/render/mesh.h"
#include "runtime/render/mesh_filter.h"
#include "runtime/render/mesh_renderer.h"
#include "runtime/render/render_settings.h"
#include "runtime/render/screenshot.h"
#include "runtime/runtime_components.h"
#include "runtime/testing/test_runtime.h"

namespace rt {

class RenderFixture : public ::testing::Test {
 protected:
  static constexpr int kSize = 64;
  static constexpr int kCentre = kSize / 2;
  static inline const glm::vec3 kSky{0.0f, 0.0f, 1.0f};

  static void SetUpTestSuite() {
    RegisterRuntimeComponents();
    window_ = platform::Window::Open(platform::WindowOptions{"render test", kSize, kSize, true, false});
  }
  static void TearDownTestSuite() { window_.reset(); }

  void SetUp() override {
    if (!window_) GTEST_SKIP() << "no offscreen OpenGL 3.3 context on this machine; drawing is not tested";
    NewScene();
  }

  // Starts again from an empty runtime: for tables of cases in one test.
  void NewScene() {
    runtime_.emplace();
    runtime_->screen() = Screen{kSize, kSize};
    renderer_ = &runtime_->AddService(std::make_unique<GlRenderer>(*runtime_));
    EXPECT_TRUE(renderer_->ready());
    // Full ambient light and no other: a face shows its texture's colours exactly.
    RenderSettings::Of(*runtime_).ambientLight = glm::vec3(1.0f);
  }

  TestRuntime& rt() { return *runtime_; }
  static platform::Window& window() { return *window_; }
  GlRenderer& renderer() { return *renderer_; }

  Camera& AddCamera(glm::vec3 position, glm::vec3 eulerDegrees = glm::vec3(0.0f)) {
    Object& object = rt().CreateObject("Main Camera");
    object.tag = "MainCamera";
    object.transform().SetPosition(position);
    object.transform().SetEulerAngles(eulerDegrees);
    Camera& camera = object.AddComponent<Camera>();
    camera.backgroundColor = glm::vec4(kSky, 1.0f);
    return camera;
  }

  static std::shared_ptr<Material> PlainMaterial(glm::vec4 color = glm::vec4(1.0f)) {
    auto material = std::make_shared<Material>();
    material->color = color;
    return material;
  }

  // A texture from rows of 0xRRGGBBAA pixels, the bottom row first (as textures keep them).
  static std::shared_ptr<Texture> MakeTexture(int width, const std::vector<std::uint32_t>& pixels) {
    std::vector<std::uint8_t> rgba;
    for (const std::uint32_t p : pixels)
      for (const int shift : {24, 16, 8, 0}) rgba.push_back(static_cast<std::uint8_t>(p >> shift));
    auto texture = std::make_shared<Texture>();
    texture->SetPixels(width, static_cast<int>(pixels.size()) / width, std::move(rgba));
    return texture;
  }

  Object& AddMesh(std::shared_ptr<Mesh> mesh, std::vector<std::shared_ptr<Material>> materials,
                  glm::vec3 position = glm::vec3(0.0f)) {
    Object& object = rt().CreateObject(mesh->name);
    object.transform().SetPosition(position);
    object.AddComponent<MeshFilter>().sharedMesh = std::move(mesh);
    object.AddComponent<MeshRenderer>().sharedMaterials = std::move(materials);
    return object;
  }

  FrameImage RenderFrame() {
    rt().Step(1.0 / 60.0);
    return ReadFramebuffer(kSize, kSize);
  }

  // A pixel's colour in 0..1, x from the left, y from the top.
  static glm::vec3 ColorAt(const FrameImage& image, int x, int y) {
    const std::uint32_t p = image.PixelAt(x, y);
    return glm::vec3(static_cast<float>(p >> 24), static_cast<float>((p >> 16) & 0xff),
                     static_cast<float>((p >> 8) & 0xff)) /
           255.0f;
  }

  static ::testing::AssertionResult Near(glm::vec3 actual, glm::vec3 expected, float tolerance = 3.0f / 255.0f) {
    const glm::vec3 d = glm::abs(actual - expected);
    if (d.x <= tolerance && d.y <= tolerance && d.z <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour (" << actual.x << ", " << actual.y << ", " << actual.z
                                         << ") is not near (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << ")";
  }

 private:
  static inline std::unique_ptr<platform::Window> window_;
  std::optional<TestRuntime> runtime_;
  GlRenderer* renderer_ = nullptr;
};

}  // namespace rt
