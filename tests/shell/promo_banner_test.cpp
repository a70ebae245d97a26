// The promotion banner against a server of the test's own on 127.0.0.1: only a good picture replaces the
// scene's own; switched off or offline it downloads nothing, and its press opens the link through the
// recording link service.
#include "shell/promo_banner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/runtime_components.h"
#include "runtime/testing/temp_folder.h"
#include "runtime/testing/test_runtime.h"
#include "runtime/ui/button.h"
#include "runtime/ui/image.h"
#include "runtime/web/links.h"
#include "runtime/web/reachability.h"
#include "shell/shell_components.h"
#include "support/local_http_server.h"
#include "support/test_pictures.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kAppUrl = "https://store.example/voxaria-two";
constexpr int kByteLimit = 64 * 1024;
constexpr std::uint32_t kServedColour = 0x20c040ff;

LocalHttpServer::Reply Picture(std::string png) { return LocalHttpServer::Ok(std::move(png), "image/png"); }

// A picture that is whole and valid, followed by padding that takes the answer past the byte limit; sent
// without a Content-Length, so only counting the bytes as they come can stop it.
LocalHttpServer::Reply PaddedPastTheLimit() {
  LocalHttpServer::Reply reply = Picture(test_pictures::Plain(8, 3, kServedColour) + std::string(4 * kByteLimit, '\0'));
  reply.contentLength = false;
  return reply;
}

LocalHttpServer::Reply NotFoundWithAPicture() {
  LocalHttpServer::Reply reply = Picture(test_pictures::Plain(8, 3, kServedColour));
  reply.status = 404;
  return reply;
}

class BannerTest : public ::testing::Test {
 protected:
  BannerTest() {
    rt::RegisterRuntimeComponents();
    RegisterShellComponents();
    std::filesystem::create_directories(folder.path() / "scenes");
    std::filesystem::create_directories(folder.path() / "textures");
    std::ofstream(folder.path() / "textures/own.png", std::ios::binary) << test_pictures::Plain(4, 2, 0x808080ff);
    std::ofstream(folder.path() / "served.png", std::ios::binary) << test_pictures::Plain(8, 3, kServedColour);
    Write("scenes/list.json", R"({"scenes": ["menu"]})");
  }

  ~BannerTest() override {
    runtime.reset();  // before the server: a download still running is cancelled first
  }

  void Write(const std::string& name, const std::string& text) { std::ofstream(folder.path() / name) << text; }

  // The menu scene with the banner: its own picture, its button bound to GoToPromoAction.
  void Start(bool online, bool enabled, const std::string& imageUrl) {
    const std::string scene = R"({"objects": [{"name": "Banner", "components": [
        {"type": "Image", "fields": {"sprite": {"texture": "textures/own.png", "rect": [0, 0, 4, 2]}}},
        {"type": "Button", "fields": {"onClick": [
            {"target": "Banner", "component": "PromoBanner", "operation": "GoToPromoAction"}]}},
        {"type": "PromoBanner", "fields": {"AppURL": ")" +
                              std::string(kAppUrl) + R"(", "ImageURL": ")" + imageUrl +
                              R"(", "img": "Banner", "PromoEnable": )" + (enabled ? "true" : "false") +
                              R"(, "downloadTimeLimit": 0.5, "downloadByteLimit": )" + std::to_string(kByteLimit) +
                              "}}]}]}";
    Write("scenes/menu.json", scene);
    runtime = std::make_unique<rt::TestRuntime>(rt::TestRuntimeOptions{folder.path()});
    runtime->MakeCurrent();
    runtime->GetService<rt::ReachabilityService>()->SetOverride(online);
    auto recorder = std::make_unique<rt::RecordingLinks>();
    links = recorder.get();
    runtime->GetService<rt::LinkService>()->SetBackend(std::move(recorder));
    ASSERT_TRUE(runtime->LoadSceneNow(0));
    ASSERT_NE(Image(), nullptr);
    ASSERT_TRUE(ShowsItsOwnPicture());
  }

  rt::Image* Image() const {
    rt::Object* banner = runtime->Find("Banner");
    return banner ? banner->GetComponent<rt::Image>() : nullptr;
  }
  bool ShowsItsOwnPicture() const {
    const rt::Image* image = Image();
    return image && image->sprite && image->sprite->texture()->name == "own";
  }
  int Warnings() const { return runtime->logger().Count(rt::LogLevel::Warning); }

  // Frames go on, in real time as the download's do, until the banner has shown a picture or said why
  // not; at most 10 seconds.
  void RunUntilSettled() {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (ShowsItsOwnPicture() && Warnings() == 0 && Clock::now() < deadline) {
      runtime->Step(1.0 / 60.0);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  void RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
      runtime->Step(1.0 / 60.0);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  void Press() { runtime->Find("Banner")->GetComponent<rt::Button>()->Click(); }

  rt::TempFolder folder;
  LocalHttpServer server{{
      {"/banner.png", Picture(test_pictures::Plain(8, 3, kServedColour))},
      {"/moved.png", LocalHttpServer::Redirect("/banner.png")},
      {"/missing.png", NotFoundWithAPicture()},
      {"/slow.png", LocalHttpServer::Stalled()},
      {"/padded.png", PaddedPastTheLimit()},
      {"/to-file.png", LocalHttpServer::Redirect("file://" + (folder.path() / "served.png").string())},
      {"/page.html", LocalHttpServer::Ok("<html><body>Banner</body></html>", "text/html")},
      {"/wide.png", Picture(test_pictures::Plain(PromoBanner::kMaxPictureSide + 1, 1, kServedColour))},
  }};
  std::unique_ptr<rt::TestRuntime> runtime;
  rt::RecordingLinks* links = nullptr;
};

struct DownloadCase {
  std::string name;
  std::string path;
  bool shown;
};

void PrintTo(const DownloadCase& c, std::ostream* out) { *out << c.name; }

class BannerDownloads : public BannerTest, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(BannerDownloads, OnlyAGoodPictureReplacesTheScenesOwn) {
  ASSERT_TRUE(server.listening());
  Start(true, true, server.Url(GetParam().path));
  RunUntilSettled();
  EXPECT_GE(server.requests(), 1);
  if (!GetParam().shown) {
    EXPECT_TRUE(ShowsItsOwnPicture());
    EXPECT_EQ(Warnings(), 1);
    const std::string line = "PromoBanner: the banner picture from " + server.Url(GetParam().path) + " is not shown";
    ASSERT_FALSE(runtime->logger().Lines().empty());
    EXPECT_EQ(runtime->logger().Lines().back().text.rfind(line, 0), 0u) << runtime->logger().Lines().back().text;
    return;
  }
  // The whole picture, whatever its size, is the sprite.
  const rt::Sprite& sprite = *Image()->sprite;
  EXPECT_EQ(sprite.texture()->width(), 8);
  EXPECT_EQ(sprite.texture()->height(), 3);
  EXPECT_EQ(sprite.rect(), (rt::PixelRect{0.0f, 0.0f, 8.0f, 3.0f}));
  const std::vector<std::uint8_t>& rgba = sprite.texture()->rgba();
  EXPECT_EQ(std::vector<std::uint8_t>(rgba.begin(), rgba.begin() + 4),
            (std::vector<std::uint8_t>{0x20, 0xc0, 0x40, 0xff}));
  EXPECT_EQ(Warnings(), 0);
}

INSTANTIATE_TEST_SUITE_P(Banner, BannerDownloads,
                         ::testing::Values(DownloadCase{"GoodPicture", "/banner.png", true},
                                           DownloadCase{"RedirectedWithinHttp", "/moved.png", true},
                                           DownloadCase{"NotFound", "/missing.png", false},
                                           DownloadCase{"TimedOut", "/slow.png", false},
                                           DownloadCase{"OverTheByteLimit", "/padded.png", false},
                                           DownloadCase{"RedirectToAnotherScheme", "/to-file.png", false},
                                           DownloadCase{"NotAPicture", "/page.html", false},
                                           DownloadCase{"PictureTooLarge", "/wide.png", false}),
                         [](const ::testing::TestParamInfo<DownloadCase>& info) { return info.param.name; });

// Switched off: no download, and a press opens nothing.
TEST_F(BannerTest, SwitchedOffItDownloadsAndOpensNothing) {
  Start(true, false, server.Url("/banner.png"));
  RunFrames(30);
  Press();
  EXPECT_EQ(server.requests(), 0);
  EXPECT_TRUE(ShowsItsOwnPicture());
  EXPECT_TRUE(links->opened().empty());
  EXPECT_EQ(Warnings(), 0);
}

// Offline at start: no download (coming online later changes nothing), and a press still opens the link.
TEST_F(BannerTest, OfflineItDownloadsNothingButThePressOpensTheLink) {
  Start(false, true, server.Url("/banner.png"));
  RunFrames(10);
  runtime->GetService<rt::ReachabilityService>()->SetOverride(true);
  RunFrames(20);
  EXPECT_EQ(server.requests(), 0);
  EXPECT_TRUE(ShowsItsOwnPicture());
  Press();
  EXPECT_EQ(links->opened(), std::vector<std::string>{kAppUrl});
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(BannerTest, APressWhileDownloadingOpensTheLink) {
  Start(true, true, server.Url("/slow.png"));
  Press();
  EXPECT_EQ(links->opened(), std::vector<std::string>{kAppUrl});
}

// The banner's object goes while its picture is still on the way: the download is dropped at once and
// nothing is reported for it.
TEST_F(BannerTest, LeavingTheSceneMidDownloadCancelsIt) {
  Start(true, true, server.Url("/slow.png"));
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (server.requests() == 0 && Clock::now() < deadline) RunFrames(1);
  ASSERT_EQ(server.requests(), 1);
  runtime->Destroy(*runtime->Find("Banner"));
  RunFrames(1);
  const auto hangUpDeadline = Clock::now() + std::chrono::seconds(5);
  while (server.hangUps() == 0 && Clock::now() < hangUpDeadline) RunFrames(1);
  EXPECT_EQ(server.hangUps(), 1);
  EXPECT_EQ(Warnings(), 0);
}

// A link that is not a web link, set in the scene, is refused with a log line.
TEST_F(BannerTest, ALinkOfAnotherSchemeIsNotOpened) {
  Start(false, true, server.Url("/banner.png"));
  runtime->FindObjectOfType<PromoBanner>()->AppURL = "file:///etc/passwd";
  Press();
  EXPECT_TRUE(links->opened().empty());
  EXPECT_EQ(Warnings(), 1);
}

}  // namespace

namespace {

// The menu as shipped (scene 0), offline as tests run: the banner shows our own picture and its press
// opens the promoted game's page.
TEST(ShippedBanner, TheMenuShowsOurPictureAndThePressOpensTheLink) {
  rt::RegisterRuntimeComponents();
  RegisterShellComponents();
  rt::TestRuntime runtime;
  runtime.MakeCurrent();
  runtime.GetService<rt::ReachabilityService>()->SetOverride(false);
  auto recorder = std::make_unique<rt::RecordingLinks>();
  rt::RecordingLinks& links = *recorder;
  runtime.GetService<rt::LinkService>()->SetBackend(std::move(recorder));
  ASSERT_TRUE(runtime.LoadSceneNow(0));
  runtime.StepFrames(3);

  rt::Object* banner = runtime.Find("Banner");
  ASSERT_NE(banner, nullptr);
  const PromoBanner* promo = banner->GetComponent<PromoBanner>();
  ASSERT_NE(promo, nullptr);
  EXPECT_TRUE(promo->PromoEnable);
  EXPECT_TRUE(rt::IsWebLink(promo->AppURL)) << promo->AppURL;
  EXPECT_TRUE(rt::IsWebLink(promo->ImageURL)) << promo->ImageURL;
  ASSERT_EQ(promo->img.get(), banner->GetComponent<rt::Image>());
  const auto& sprite = promo->img.get()->sprite;
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->texture()->name, "banner");
  EXPECT_EQ(sprite->rect(), (rt::PixelRect{0.0f, 0.0f, 480.0f, 120.0f}));

  banner->GetComponent<rt::Button>()->Click();
  EXPECT_EQ(links.opened(), std::vector<std::string>{promo->AppURL});
  EXPECT_EQ(runtime.logger().Count(rt::LogLevel::Warning), 0);
  EXPECT_EQ(runtime.logger().Count(rt::LogLevel::Error), 0);
}

}  // namespace
