// Small runtime services the player's side uses: advertisement requests, textures and sprites as fields, a
// renderer's own material, and operations called by name.
#include <gtest/gtest.h>

#include <stdexcept>

#include "runtime/ads/ads.h"
#include "runtime/object/component_registry.h"
#include "runtime/render/mesh_renderer.h"
#include "runtime/render/texture_field.h"
#include "runtime/testing/test_runtime.h"

namespace {

// A component with one operation that leaves a trace and one that throws. Its type name matters
// too, as it is part of the logged error text.
struct Counter : rt::Component {
  static constexpr std::string_view kTypeName = "test.Counter";
  // Binds the names that CallOperation looks up to the member functions; a method left out here
  // cannot be called by name.
  static void Describe(rt::FieldTable<Counter>& f) {
    f.Operation("Count", &Counter::Count).Operation("Fail", &Counter::Fail);
  }
  void Count() { ++count; }
  void Fail() { throw std::runtime_error("broken"); }
  int count = 0;
};

class PlayerServicesTest : public ::testing::Test {
 protected:
  // The runtime member is already built when this body runs. Registration is repeated for every
  // test on the shared registry, so Register must accept a type it already holds.
  PlayerServicesTest() { rt::ComponentRegistry::Instance().Register<Counter>(); }
  rt::TestRuntime runtime;
};

// The static Ads calls go to the current runtime's service, whose backend is cast here to the
// recording one so that the test can set what is loaded and read back what was asked.
TEST_F(PlayerServicesTest, AdvertisementRequestsAreRecordedAndAShowOnlySucceedsForALoadedType) {
  auto* ads = dynamic_cast<rt::RecordingAds*>(&runtime.GetService<rt::AdsService>()->backend());
  ASSERT_NE(ads, nullptr) << "the standard backend records";
  EXPECT_FALSE(rt::Ads::Show(131));
  ads->SetLoaded(rt::AdType::kNonSkippableVideo);
  EXPECT_TRUE(rt::Ads::IsLoaded(128));
  EXPECT_FALSE(rt::Ads::IsLoaded(rt::AdType::kInterstitial));
  EXPECT_TRUE(rt::Ads::Show(131)) << "either kind will do";
  // A refused show is recorded like a successful one. The four requests are the two Show and the
  // two IsLoaded calls; SetLoaded does not count as one.
  EXPECT_EQ(ads->shows(), (std::vector<int>{131, 131}));
  EXPECT_EQ(ads->requests().size(), 4u);
  EXPECT_TRUE(runtime.logger().Contains(rt::LogLevel::Info, "Ads: show requested for types 131 (shown)"));

  rt::TestRuntime bare(rt::TestRuntimeOptions{{}, false, false});
  bare.MakeCurrent();
  EXPECT_FALSE(rt::Ads::Show(131)) << "no service shows nothing";
  // Makes the fixture's runtime current again before `bare` is destroyed at the end of the test.
  runtime.MakeCurrent();
}

TEST_F(PlayerServicesTest, TexturesAndSpritesLoadAsFieldsAndABadSpriteIsRefused) {
  rt::LoadContext ctx;
  ctx.runtime = &runtime;
  ctx.source = "test";
  std::shared_ptr<rt::Texture> texture;
  ASSERT_TRUE(rt::FieldCodec<std::shared_ptr<rt::Texture>>::Load("textures/atlas.png", texture, ctx));
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(rt::LoadAssetTexture(runtime, "textures/atlas.png"), texture) << "one picture per path";

  std::shared_ptr<rt::Sprite> sprite;
  const rt::Json good = {{"texture", "textures/atlas.png"}, {"rect", {16, 32, 16, 16}}, {"pivot", {0, 0}}};
  ASSERT_TRUE(rt::FieldCodec<std::shared_ptr<rt::Sprite>>::Load(good, sprite, ctx));
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->texture(), texture);
  EXPECT_EQ(sprite->rect(), (rt::PixelRect{16, 32, 16, 16}));
  EXPECT_EQ(sprite->pivot(), glm::vec2(0.0f));
  // The rect is x, y, width, height in pixels of a 256 x 256 picture: the minimum is (16, 32) /
  // 256 and the maximum (16 + 16, 32 + 16) / 256.
  EXPECT_EQ(sprite->uvMin(), glm::vec2(16.0f / 256.0f, 32.0f / 256.0f));
  EXPECT_EQ(sprite->uvMax(), glm::vec2(32.0f / 256.0f, 48.0f / 256.0f));
  // Read before the refusals below, so the count covers just the two loads that must succeed.
  EXPECT_EQ(ctx.errors, 0);

  // In turn: a right edge past the picture (250 + 16 = 266 > 256), a width of zero, and a negative
  // x.
  for (const rt::PixelRect bad :
       {rt::PixelRect{250, 0, 16, 16}, rt::PixelRect{0, 0, 0, 16}, rt::PixelRect{-1, 0, 4, 4}})
    EXPECT_EQ(rt::Sprite::Create(texture, bad, glm::vec2(0.0f)), nullptr);
  EXPECT_EQ(rt::Sprite::Create(nullptr, rt::PixelRect{0, 0, 1, 1}, glm::vec2(0.0f)), nullptr);
  EXPECT_FALSE(rt::FieldCodec<std::shared_ptr<rt::Sprite>>::Load(rt::Json{{"rect", {0, 0, 1, 1}}}, sprite, ctx));
}

TEST_F(PlayerServicesTest, ARenderersOwnMaterialIsACopyMadeOnceAndPutInPlace) {
  auto shared = std::make_shared<rt::Material>();
  shared->name = "blocks";
  rt::Object& a = runtime.CreateObject("a");
  rt::Object& b = runtime.CreateObject("b");
  auto& first = a.AddComponent<rt::MeshRenderer>();
  auto& second = b.AddComponent<rt::MeshRenderer>();
  first.sharedMaterials = {shared};
  second.sharedMaterials = {shared};
  // The first call to material() copies the shared material, name included, and later calls return
  // that same copy. Code that changes the result therefore recolours one renderer and leaves
  // others using the shared material alone.
  const std::shared_ptr<rt::Material> own = first.material();
  EXPECT_NE(own, shared);
  EXPECT_EQ(own->name, "blocks");
  EXPECT_EQ(first.material(), own) << "made once";
  own->color = glm::vec4(1, 0, 0, 1);
  EXPECT_EQ(second.sharedMaterials[0], shared);
  EXPECT_EQ(shared->color, glm::vec4(1.0f)) << "the shared one is untouched";
  // With no material to copy, material() still returns a usable one and stores it as the
  // renderer's single entry, so callers need no null check here.
  auto& empty = runtime.CreateObject("c").AddComponent<rt::MeshRenderer>();
  EXPECT_NE(empty.material(), nullptr);
  EXPECT_EQ(empty.sharedMaterials.size(), 1u);
}

TEST_F(PlayerServicesTest, AnOperationIsCalledOnEveryComponentThatNamesItAndAFailingOneIsLogged) {
  rt::Object& o = runtime.CreateObject("o");
  auto& one = o.AddComponent<Counter>();
  auto& two = o.AddComponent<Counter>();
  EXPECT_EQ(rt::CallOperation(o, "Count"), 2);
  EXPECT_EQ(one.count + two.count, 2);
  EXPECT_EQ(rt::CallOperation(o, "Missing"), 0);
  // The result counts the components that name the operation, including those whose call throws:
  // the first failure neither escapes to the caller nor stops the second component from being
  // called.
  EXPECT_EQ(rt::CallOperation(o, "Fail"), 2);
  EXPECT_TRUE(runtime.logger().Contains(rt::LogLevel::Error, "test.Counter.Fail on \"o\" failed: broken"));
}

}  // namespace
