// The main camera: which one it is, the rays it casts through screen points, and the matrices the renderer
// draws with, which must agree with those rays.
#include "runtime/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "runtime/testing/test_runtime.h"

namespace rt {
namespace {

// Compares each axis on its own, so a failure shows which one is off; the tolerance limits each
// component, not the length of the difference.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const std::string& what = "") {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class CameraTest : public ::testing::Test {
 protected:
  CameraTest() {
    // 800 by 400 gives the aspect ratio 2 and the centre pixel (400, 200). Both are written out as
    // constants further down, so a new size here must be carried through to them.
    runtime.screen().width = 800;
    runtime.screen().height = 400;
  }

  // With the default tag the new camera is a candidate for Camera::main(); a test that needs one
  // left out passes another tag or changes the camera afterwards.
  Camera& AddCamera(const std::string& name, const std::string& tag = "MainCamera") {
    Object& o = runtime.CreateObject(name);
    o.tag = tag;
    return o.AddComponent<Camera>();
  }

  // Where the renderer puts a world point: clip space through the two matrices, then pixels.
  glm::vec3 ProjectAsTheRendererDoes(const Camera& camera, glm::vec3 world) const {
    // 2.0f is 800 / 400 and must match the screen set in the constructor, because the rays take
    // their aspect ratio from that screen.
    const glm::vec4 clip = camera.ProjectionMatrix(2.0f) * camera.ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    // Maps -1..1 to 0..800 and 0..400, so (0, 0) lands on (400, 200). y is not flipped: it grows
    // upwards, as in the screen points given to the camera. z stays as depth in -1..1.
    return {(ndc.x + 1) * 0.5f * 800, (ndc.y + 1) * 0.5f * 400, ndc.z};
  }

  TestRuntime runtime;
};

TEST_F(CameraTest, MainIsTheFirstEnabledCameraOnAnActiveObjectTaggedMainCamera) {
  EXPECT_EQ(Camera::main(), nullptr) << "no camera at all";
  // These three cameras each miss exactly one condition: the tag, being enabled, or an active
  // object. A null result therefore shows that all three conditions are checked.
  AddCamera("untagged", "Untagged");
  Camera& disabled = AddCamera("disabled");
  disabled.SetEnabled(false);
  Camera& inactive = AddCamera("inactive");
  inactive.object().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);

  Camera& first = AddCamera("first");
  Camera& second = AddCamera("second");
  EXPECT_EQ(Camera::main(), &first);
  // Reactivating changes nothing about the order: this camera was created before "first" and takes
  // precedence again.
  inactive.object().SetActive(true);
  EXPECT_EQ(Camera::main(), &inactive) << "created before the others";
  runtime.Destroy(inactive.object());
  EXPECT_EQ(Camera::main(), &first) << "one about to be destroyed does not count";
  first.SetEnabled(false);
  EXPECT_EQ(Camera::main(), &second);
}

TEST_F(CameraTest, MainBelongsToTheCurrentRuntime) {
  AddCamera("in the first runtime");
  // Constructing a second runtime takes the current place from the fixture's, whose camera still
  // exists but must not be found.
  TestRuntime other;  // current now
  EXPECT_EQ(Camera::main(), nullptr);
  runtime.MakeCurrent();
  EXPECT_NE(Camera::main(), nullptr);
}

TEST_F(CameraTest, CentreRayRunsAlongTheCameraForwardFromTheNearPlane) {
  Camera& camera = AddCamera("eye");
  camera.transform().localPosition = {1, 2, 3};
  const Ray straight = camera.ScreenPointToRay({400, 200, 0});
  // The default near plane is 0.3 in front of the eye, so z is 3 + 0.3; the centre ray leaves x
  // and y as they were.
  ExpectNear(straight.origin, {1, 2, 3.3f}, 1e-5f, "on the near plane");
  ExpectNear(straight.direction, {0, 0, 1}, 1e-6f, "forward is +z");

  // A turn of 90 degrees about +y carries +z onto +x.
  camera.transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  ExpectNear(camera.ScreenPointToRay({400, 200, 0}).direction, {1, 0, 0}, 1e-6f, "a quarter turn right");
}

TEST_F(CameraTest, EdgesOfTheScreenSpanTheFieldOfView) {
  Camera& camera = AddCamera("eye");
  camera.fieldOfView = 90;  // half height at depth 1 is 1; the screen is twice as wide as high
  // Each direction is written at depth 1, before normalizing. For (600, 300) the point is halfway
  // from the centre to both edges, so x = 0.5 * 2 = 1 and y = 0.5 * 1 = 0.5. That case also has a
  // screen z of 5, which must make no difference.
  const struct {
    glm::vec3 screen;
    glm::vec3 towards;
  } cases[] = {
      {{400, 400, 0}, {0, 1, 1}}, {{400, 0, 0}, {0, -1, 1}}, {{800, 200, 0}, {2, 0, 1}},
      {{0, 200, 0}, {-2, 0, 1}},  {{0, 0, 0}, {-2, -1, 1}},  {{600, 300, 5}, {1, 0.5f, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen.x);
    SCOPED_TRACE(c.screen.y);
    const Ray ray = camera.ScreenPointToRay(c.screen);
    ExpectNear(ray.direction, glm::normalize(c.towards), 1e-5f, "direction");
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-6f);
    // The near distance is measured along the forward axis, not along the ray. Even the corner ray
    // starts at z = 0.3, at about (-0.6, -0.3, 0.3).
    EXPECT_NEAR(ray.origin.z, 0.3f, 1e-6f) << "starts on the near plane";
  }
}

// The renderer's matrices and the rays must agree: what is drawn at a pixel is what a ray there meets.
TEST_F(CameraTest, PointsOnAScreenRayProjectBackOntoTheirPixel) {
  Camera& camera = AddCamera("eye");
  // An offset together with turns about all three axes: a wrong sign or multiplication order in
  // one of the matrices could go unnoticed with an unrotated camera at the origin.
  camera.transform().localPosition = {5, -3, 2};
  camera.transform().SetLocalEulerAngles({20, 130, 10});
  camera.fieldOfView = 70;
  const glm::vec3 pixels[] = {{400, 200, 0}, {0, 0, 0}, {800, 400, 0}, {123, 321, 0}, {790, 15, 0}};
  for (const glm::vec3& pixel : pixels) {
    // 0 is the start of the ray, on the near plane, where the depth is -1; that is why the lower
    // bound below has some slack. 900 stays short of the default far plane at 1000, since the
    // depth along forward is never more than the near distance plus the distance along the ray.
    for (const float distance : {0.0f, 1.0f, 50.0f, 900.0f}) {
      SCOPED_TRACE(distance);
      const glm::vec3 world = camera.ScreenPointToRay(pixel).GetPoint(distance);
      const glm::vec3 drawn = ProjectAsTheRendererDoes(camera, world);
      EXPECT_NEAR(drawn.x, pixel.x, 0.01f);
      EXPECT_NEAR(drawn.y, pixel.y, 0.01f);
      EXPECT_GT(drawn.z, -1.0f - 1e-4f) << "inside the depth range";
      EXPECT_LT(drawn.z, 1.0f);
      // The camera's own projection must reach the same pixel as the two matrices do.
      const glm::vec3 screen = camera.WorldToScreenPoint(world);
      EXPECT_NEAR(screen.x, pixel.x, 0.01f);
      EXPECT_NEAR(screen.y, pixel.y, 0.01f);
    }
  }
}

TEST_F(CameraTest, DepthRangeRunsFromTheNearToTheFarPlane) {
  Camera& camera = AddCamera("eye");
  camera.nearClipPlane = 0.5f;
  camera.farClipPlane = 100;
  EXPECT_NEAR(ProjectAsTheRendererDoes(camera, {0, 0, 0.5f}).z, -1.0f, 1e-5f);
  EXPECT_NEAR(ProjectAsTheRendererDoes(camera, {0, 0, 100}).z, 1.0f, 1e-4f);
  // z is the depth along forward, not the distance to the point, which would be about 40.1 for (3,
  // 1, 40).
  EXPECT_NEAR(camera.WorldToScreenPoint({3, 1, 40}).z, 40.0f, 1e-5f) << "distance in front";
  EXPECT_NEAR(camera.WorldToScreenPoint({0, 0, -7}).z, -7.0f, 1e-5f) << "negative behind";
  // Looks at clip space before the division by w. Dividing by a negative w would mirror the point
  // and could place it on the screen as if it were in front.
  const glm::vec4 behind = camera.ProjectionMatrix(2) * camera.ViewMatrix() * glm::vec4(0, 0, -7, 1);
  EXPECT_LT(behind.w, 0.0f) << "the renderer clips what is behind";
}

TEST_F(CameraTest, WorldRightAndUpStayRightAndUpOnScreen) {
  Camera& camera = AddCamera("eye");
  // With the default 60 degrees, half the height at depth 10 is about 5.77 and half the width
  // about 11.55. One unit to the right is then about 35 pixels, and so is one unit up.
  const glm::vec3 right = camera.WorldToScreenPoint({1, 0, 10});
  const glm::vec3 up = camera.WorldToScreenPoint({0, 1, 10});
  EXPECT_GT(right.x, 400.0f);
  EXPECT_NEAR(right.y, 200.0f, 1e-3f);
  EXPECT_GT(up.y, 200.0f);
  EXPECT_NEAR(up.x, 400.0f, 1e-3f);
}

TEST_F(CameraTest, UnusableSettingsAreCorrectedWithAWarning) {
  Object& o = runtime.CreateObject("eye");
  // The camera is built by hand so that the bad values are already in place when AddComponent
  // takes it over; the checks follow with no frame in between.
  auto made = std::make_unique<Camera>();
  made->fieldOfView = 0;
  made->nearClipPlane = -1;
  // Comparisons with NaN are false, so a test such as "far <= near" alone would let this value
  // through.
  made->farClipPlane = NAN;
  Camera& camera = static_cast<Camera&>(o.AddComponent(std::move(made), ComponentRegistry::Instance().Get<Camera>()));
  EXPECT_GT(camera.fieldOfView, 0.0f);
  EXPECT_EQ(camera.nearClipPlane, 0.3f);
  EXPECT_GT(camera.farClipPlane, camera.nearClipPlane);
  // One warning for each of the three bad fields.
  EXPECT_EQ(runtime.logger().Count(LogLevel::Warning), 3);
  EXPECT_TRUE(runtime.logger().Contains(LogLevel::Warning,
                                        "Camera on \"eye\": nearClipPlane -1.000000 cannot be used; using 0.300000"));

  // Set badly later, the camera still gives finite rays and matrices.
  camera.fieldOfView = 500;
  // Now the far plane lies in front of the near plane at 0.3, and the zero height below leaves no
  // aspect ratio to divide out.
  camera.farClipPlane = 0.1f;
  runtime.screen().height = 0;
  const Ray ray = camera.ScreenPointToRay({10, 10, 0});
  EXPECT_TRUE(std::isfinite(ray.direction.x) && std::isfinite(ray.direction.y) && std::isfinite(ray.direction.z));
  // An aspect ratio of 0 would put a division by zero into an ordinary perspective matrix.
  const glm::mat4 projection = camera.ProjectionMatrix(0.0f);
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row) EXPECT_TRUE(std::isfinite(projection[column][row]));
}

TEST_F(CameraTest, DefaultsAndFieldsFromFiles) {
  const ComponentType& type = ComponentRegistry::Instance().Get<Camera>();
  EXPECT_EQ(type.name, "Camera");
  const Camera defaults;
  EXPECT_EQ(defaults.fieldOfView, 60.0f);
  EXPECT_EQ(defaults.nearClipPlane, 0.3f);
  EXPECT_EQ(defaults.farClipPlane, 1000.0f);

  Camera loaded;
  LoadContext ctx;
  // The values go through the registered fields by name, as data does, not through the members.
  // JSON numbers are doubles, so 0.1 has to be narrowed to exactly 0.1f for the comparisons below.
  const std::pair<const char*, Json> fields[] = {{"fieldOfView", 75.0},
                                                 {"nearClipPlane", 0.1},
                                                 {"farClipPlane", 250.0},
                                                 {"backgroundColor", Json::array({0.1, 0.2, 0.3, 1.0})}};
  for (const auto& [name, value] : fields) {
    const FieldInfo* field = type.FindField(name);
    // Stops the test here, because the next line dereferences the field.
    ASSERT_NE(field, nullptr) << name;
    EXPECT_TRUE(field->load(loaded, value, ctx)) << name;
  }
  EXPECT_EQ(loaded.fieldOfView, 75.0f);
  EXPECT_EQ(loaded.nearClipPlane, 0.1f);
  EXPECT_EQ(loaded.farClipPlane, 250.0f);
  EXPECT_EQ(loaded.backgroundColor, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
}

}  // namespace
}  // namespace rt
