/*
 * Fetches a picture over the network and puts it on the banner image. OnCreate repairs the limits
 * and starts OpeningRoutine, which downloads, decodes on the thread pool and hands the pixels to
 * Show. The image's sprite is replaced in Show's last step, so a failure at an earlier stage
 * leaves the scene's picture in place.
 */
#include "shell/promo_banner.h"

#include <cmath>
#include <memory>
#include <utility>

#include "runtime/async/run_on_pool.h"
#include "runtime/log/log.h"
#include "runtime/render/sprite.h"
#include "runtime/render/texture.h"
#include "runtime/web/http_download.h"
#include "runtime/web/links.h"
#include "runtime/web/reachability.h"

namespace {

bool InternetReachable() { return rt::Device::InternetReachability() != rt::NetworkReachability::NotReachable; }

}  // namespace

void PromoBanner::OnCreate() {
  // The limits are scene settings, so they are checked before use; isfinite also turns away NaN
  // and infinity.
  if (!(std::isfinite(downloadTimeLimit) && downloadTimeLimit > 0.0f)) {
    rt::Log::Warning("PromoBanner: downloadTimeLimit {} is not a time; using {} s", downloadTimeLimit,
                     kDefaultTimeLimit);
    downloadTimeLimit = kDefaultTimeLimit;
  }
  if (downloadByteLimit <= 0) {
    rt::Log::Warning("PromoBanner: downloadByteLimit {} is not a size; using {} bytes", downloadByteLimit,
                     kDefaultByteLimit);
    downloadByteLimit = kDefaultByteLimit;
  }
  StartTask(OpeningRoutine());
}

void PromoBanner::GoToPromoAction() {
  // Read at each press, so switching the flag later takes effect on the button but starts no
  // download.
  if (PromoEnable) rt::Application::OpenURL(AppURL);
}

rt::Task PromoBanner::OpeningRoutine() {
  if (!InternetReachable() || !PromoEnable) co_return;
  rt::HttpLimits limits;
  limits.totalSeconds = downloadTimeLimit;
  // Connecting may not outlast the whole download: a limit of 3 s caps it at 3 s.
  limits.connectSeconds = std::min(double(downloadTimeLimit), limits.connectSeconds);
  limits.maxBodyBytes = std::size_t(downloadByteLimit);
  // Owned by this task: when the banner's object goes, the task ends and the download is cancelled.
  rt::HttpDownload download(ImageURL, limits);
  co_await rt::WaitUntil{[&download] { return download.done(); }};
  rt::HttpResult result = download.TakeResult();
  if (!result.ok()) {
    KeepScenePicture(result.error);
    co_return;
  }
  // The body moves into the job, which then owns the bytes; result.body must not be read after
  // this.
  auto decoding = rt::RunOnPool([body = std::move(result.body)] { return rt::DecodePicture(body, kMaxPictureSide); });
  rt::DecodedPicture picture = co_await decoding;
  if (!picture.ok()) {
    KeepScenePicture(picture.error);
    co_return;
  }
  Show(std::move(picture));
}

// The whole picture, whatever its size, becomes the image's sprite.
void PromoBanner::Show(rt::DecodedPicture picture) {
  // Looked up after the waits, as the image may have gone in the meantime.
  rt::Image* image = img.get();
  if (image == nullptr) return KeepScenePicture("the banner has no image to show it in");
  auto texture = std::make_shared<rt::Texture>();
  texture->name = "promo banner";
  const float width = float(picture.width), height = float(picture.height);
  if (!texture->SetPixels(picture.width, picture.height, std::move(picture.rgba))) return;  // logged
  std::shared_ptr<rt::Sprite> sprite =
      rt::Sprite::Create(texture, rt::PixelRect{0.0f, 0.0f, width, height}, glm::vec2(0.5f));
  if (sprite) image->sprite = std::move(sprite);
}

void PromoBanner::KeepScenePicture(std::string_view why) const {
  rt::Log::Warning("PromoBanner: the banner picture from {} is not shown: {}", ImageURL, why);
}
