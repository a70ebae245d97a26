#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render_fixture.h"
#include "runtime/render/light.h"

namespace rt {
namespace {

constexpr std::uint32_t kRed = 0xff0000ff, kGreen = 0x00ff00ff, kBlue = 0x0000ffff, kYellow = 0xffff00ff;
const glm::vec3 kWhite(1.0f), kBlack(0.0f);

// The camera two units in front of a unit cube at the origin, looking at its back face (normal -z) square on.
// That face covers the middle of the picture, about 37 pixels across.
constexpr glm::vec3 kFrontOfCube(0.0f, 0.0f, -2.0f);

class RenderSceneTest : public RenderFixture {
 protected:
  // Bottom row red, green; top row blue, yellow: each quarter of a face shows which way up and round it is.
  std::shared_ptr<Material> QuarteredMaterial() {
    auto material = PlainMaterial();
    material->mainTexture = MakeTexture(2, {kRed, kGreen, kBlue, kYellow});
    return material;
  }
};

TEST_F(RenderSceneTest, FaceTowardTheCameraShowsItsTextureUprightAndSharp) {
  AddCamera(kFrontOfCube);
  AddMesh(MakeCubeMesh(), {QuarteredMaterial()});
  const FrameImage frame = RenderFrame();
  // Near the corners of the face and just beside its middle: nearest filtering keeps each quarter one colour
  // right up to the seams.
  for (const int offset : {12, 3}) {
    SCOPED_TRACE("offset " + std::to_string(offset));
    EXPECT_TRUE(Near(ColorAt(frame, kCentre - offset, kCentre - offset), glm::vec3(0, 0, 1)));  // top left: blue
    EXPECT_TRUE(Near(ColorAt(frame, kCentre + offset, kCentre - offset), glm::vec3(1, 1, 0)));  // top right: yellow
    EXPECT_TRUE(Near(ColorAt(frame, kCentre - offset, kCentre + offset), glm::vec3(1, 0, 0)));  // bottom left: red
    EXPECT_TRUE(Near(ColorAt(frame, kCentre + offset, kCentre + offset), glm::vec3(0, 1, 0)));  // bottom right
  }
  EXPECT_TRUE(Near(ColorAt(frame, 2, 2), kSky));
  EXPECT_EQ(renderer().lastFrame().drawCalls, 1);
}

TEST_F(RenderSceneTest, FacesSeenFromBehindAreCulled) {
  struct Case {
    std::string name;
    glm::vec3 cameraPosition;
    glm::vec3 cubeScale;
    bool faceDrawn;
  };
  // From inside the cube every face is seen from behind: nothing may be drawn. A mirrored cube (negative
  // scale) winds its triangles the other way round and must still show its outside, not its inside.
  const std::vector<Case> cases = {
      {"outside", kFrontOfCube, glm::vec3(1.0f), true},
      {"inside", glm::vec3(0.0f), glm::vec3(1.0f), false},
      {"mirrored, outside", kFrontOfCube, glm::vec3(-1.0f, 1.0f, 1.0f), true},
      {"mirrored, inside", glm::vec3(0.0f), glm::vec3(-1.0f, 1.0f, 1.0f), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewScene();
    AddCamera(c.cameraPosition);
    AddMesh(MakeCubeMesh(), {PlainMaterial(glm::vec4(1, 0, 0, 1))}).transform().localScale = c.cubeScale;
    const FrameImage frame = RenderFrame();
    EXPECT_TRUE(Near(ColorAt(frame, kCentre, kCentre), c.faceDrawn ? glm::vec3(1, 0, 0) : kSky));
  }
}

TEST_F(RenderSceneTest, NearerFacesHideFartherOnes) {
  // Seen from above the top-left-front corner: a second cube straight beyond the first is hidden by it,
  // though drawn after it.
  AddCamera(glm::vec3(-2.0f, 2.0f, -2.0f), glm::vec3(35.26f, 45.0f, 0.0f));
  AddMesh(MakeCubeMesh(), {PlainMaterial(glm::vec4(1, 0, 0, 1))});
  AddMesh(MakeCubeMesh(), {PlainMaterial(glm::vec4(0, 1, 0, 1))}, glm::vec3(2.0f, -2.0f, 2.0f));
  const FrameImage frame = RenderFrame();
  EXPECT_TRUE(Near(ColorAt(frame, kCentre, kCentre), glm::vec3(1, 0, 0)));
}

TEST_F(RenderSceneTest, EachSubMeshDrawsWithItsOwnMaterial) {
  // Two sub-meshes: the cube's first three faces and its last three, the back face among the latter.
  auto mesh = MakeCubeMesh();
  const std::vector<std::uint32_t> all = mesh->GetTriangles(0);
  mesh->SetSubMeshCount(2);
  mesh->SetTriangles(std::vector<std::uint32_t>(all.begin(), all.begin() + 18), 0);
  mesh->SetTriangles(std::vector<std::uint32_t>(all.begin() + 18, all.end()), 1);
  AddCamera(kFrontOfCube);
  Object& cube = AddMesh(mesh, {PlainMaterial(glm::vec4(1, 0, 0, 1)), PlainMaterial(glm::vec4(0, 1, 0, 1))});
  EXPECT_TRUE(Near(ColorAt(RenderFrame(), kCentre, kCentre), glm::vec3(0, 1, 0)));
  EXPECT_EQ(renderer().lastFrame().drawCalls, 2);

  // A sub-mesh without a material is not drawn.
  cube.GetComponent<MeshRenderer>()->sharedMaterials.resize(1);
  EXPECT_TRUE(Near(ColorAt(RenderFrame(), kCentre, kCentre), kSky));
  EXPECT_EQ(renderer().lastFrame().drawCalls, 1);
}

TEST_F(RenderSceneTest, CutoutMaterialsDropSeeThroughPixels) {
  auto material = PlainMaterial();
  material->mainTexture = MakeTexture(2, {0xff000000, 0xff0000ff, 0xff000000, 0xff0000ff});  // left half clear
  AddCamera(kFrontOfCube);
  AddMesh(MakeCubeMesh(), {material});
  const FrameImage opaque = RenderFrame();
  EXPECT_TRUE(Near(ColorAt(opaque, kCentre - 8, kCentre), glm::vec3(1, 0, 0))) << "no cut-out: alpha is ignored";

  material->alphaCutout = true;
  const FrameImage cut = RenderFrame();
  // Through the clear half of the back face the inside of the front face is culled: the sky shows.
  EXPECT_TRUE(Near(ColorAt(cut, kCentre - 8, kCentre), kSky));
  EXPECT_TRUE(Near(ColorAt(cut, kCentre + 8, kCentre), glm::vec3(1, 0, 0)));
}

TEST_F(RenderSceneTest, MeshesUploadOnlyWhenTheyChange) {
  AddCamera(kFrontOfCube);
  Object& cube = AddMesh(MakeCubeMesh(), {PlainMaterial()});
  RenderFrame();
  RenderFrame();
  EXPECT_EQ(renderer().meshUploads(), 1u) << "an unchanged mesh is uploaded once";

  // Changed in place, as the chunk mesher rebuilds a chunk: moved two units to the right.
  Mesh& mesh = *cube.GetComponent<MeshFilter>()->sharedMesh;
  std::vector<glm::vec3> moved = mesh.vertices();
  for (glm::vec3& v : moved) v.x += 2.0f;
  mesh.SetVertices(std::move(moved));
  EXPECT_TRUE(Near(ColorAt(RenderFrame(), kCentre, kCentre), kSky));
  EXPECT_EQ(renderer().meshUploads(), 2u);

  // Replaced by a new mesh.
  cube.GetComponent<MeshFilter>()->sharedMesh = MakeCubeMesh();
  EXPECT_TRUE(Near(ColorAt(RenderFrame(), kCentre, kCentre), kWhite));
  EXPECT_EQ(renderer().meshUploads(), 3u);
}

TEST_F(RenderSceneTest, WhatCannotBeSeenIsNotDrawn) {
  AddCamera(kFrontOfCube);
  Object& behind = AddMesh(MakeCubeMesh(), {PlainMaterial()}, glm::vec3(0.0f, 0.0f, -5.0f));
  Object& hidden = AddMesh(MakeCubeMesh(), {PlainMaterial()});
  hidden.SetActive(false);
  Object& disabled = AddMesh(MakeCubeMesh(), {PlainMaterial()}, glm::vec3(0.0f, 0.0f, 2.0f));
  disabled.GetComponent<MeshRenderer>()->SetEnabled(false);
  Object& empty = AddMesh(std::make_shared<Mesh>(), {PlainMaterial()});
  (void)behind;
  (void)empty;
  const FrameImage frame = RenderFrame();
  EXPECT_TRUE(Near(ColorAt(frame, kCentre, kCentre), kSky));
  EXPECT_EQ(renderer().lastFrame().renderersDrawn, 0);
  EXPECT_EQ(renderer().lastFrame().renderersCulled, 1) << "the cube behind the camera is outside its view";
}

TEST_F(RenderSceneTest, WithoutACameraTheFrameIsBlack) {
  AddMesh(MakeCubeMesh(), {PlainMaterial()}, glm::vec3(0.0f, 0.0f, 2.0f));
  EXPECT_TRUE(Near(ColorAt(RenderFrame(), kCentre, kCentre), kBlack));
}

TEST_F(RenderSceneTest, LightsReachTheFacesTheyShineOn) {
  struct Case {
    std::string name;
    Light::Type type;
    glm::vec3 position;
    glm::vec3 eulerDegrees;  // the light shines along its forward (+z) axis
    float range;
    glm::vec4 color;
    bool enabled;
    glm::vec3 expected;  // at the middle of the face the camera sees
    float tolerance;
  };
  // The face looks toward -z; a light that shines toward +z from in front of it lights it.
  const glm::vec3 ahead(0.0f, 0.0f, -1.5f);
  const glm::vec3 turned(0.0f, 180.0f, 0.0f);
  const glm::vec4 white(1.0f), red(1.0f, 0.0f, 0.0f, 1.0f);
  const float falloff = 0.92f;  // a point light one unit away with a range of five
  const std::vector<Case> cases = {
      {"sun from behind the camera", Light::Type::Directional, glm::vec3(0), glm::vec3(0), 10, white, true, kWhite,
       0.02f},
      {"red sun", Light::Type::Directional, glm::vec3(0), glm::vec3(0), 10, red, true, glm::vec3(1, 0, 0), 0.02f},
      {"sun from behind the cube", Light::Type::Directional, glm::vec3(0), turned, 10, white, true, kBlack, 0.02f},
      {"switched-off sun", Light::Type::Directional, glm::vec3(0), glm::vec3(0), 10, white, false, kBlack, 0.02f},
      {"lamp in front", Light::Type::Point, ahead, glm::vec3(0), 5, white, true, glm::vec3(falloff), 0.05f},
      {"lamp out of range", Light::Type::Point, glm::vec3(0, 0, -10), glm::vec3(0), 2, white, true, kBlack, 0.02f},
      {"flashlight on the face", Light::Type::Spot, ahead, glm::vec3(0), 5, white, true, glm::vec3(falloff), 0.05f},
      {"flashlight turned away", Light::Type::Spot, ahead, turned, 5, white, true, kBlack, 0.02f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewScene();
    RenderSettings::Of(rt()).ambientLight = glm::vec3(0.0f);
    AddCamera(kFrontOfCube);
    AddMesh(MakeCubeMesh(), {PlainMaterial()});
    Object& lamp = rt().CreateObject("lamp");
    lamp.transform().SetPosition(c.position);
    lamp.transform().SetEulerAngles(c.eulerDegrees);
    Light& light = lamp.AddComponent<Light>();
    light.type = c.type;
    light.range = c.range;
    light.color = c.color;
    light.spotAngle = 60.0f;
    light.SetEnabled(c.enabled);
    EXPECT_TRUE(Near(ColorAt(RenderFrame(), kCentre, kCentre), c.expected, c.tolerance));
  }
}

TEST_F(RenderSceneTest, FogFadesDistantFacesIntoTheSky) {
  AddCamera(kFrontOfCube);
  AddMesh(MakeCubeMesh(), {PlainMaterial()});
  EXPECT_TRUE(Near(ColorAt(RenderFrame(), kCentre, kCentre), kWhite)) << "no fog by default";
  // The face is 1.5 away: past the end of a fog that ends at 1.4; 0.3 into the 0.8 over which a fog that
  // ends at 2 thickens (it starts at 0.6 of its distance).
  RenderSettings::Of(rt()).fogDistance = 1.4f;
  EXPECT_TRUE(Near(ColorAt(RenderFrame(), kCentre, kCentre), kSky));
  RenderSettings::Of(rt()).fogDistance = 2.0f;
  EXPECT_TRUE(Near(ColorAt(RenderFrame(), kCentre, kCentre), glm::mix(kWhite, kSky, 0.375f), 0.02f));
}

}  // namespace
}  // namespace rt
