// The menu's promotion banner: when it is created it downloads the banner picture from `ImageURL` into
// the image `img`, and a press on the banner (its button calls GoToPromoAction) opens `AppURL`, the
// promoted game's store page. `PromoEnable` switches both on; the addresses are settings of the scene.
//
// Nothing is downloaded when the device is offline as the banner starts (judged once) or the banner is
// switched off. The download is outside input: held to `downloadTimeLimit` seconds and
// `downloadByteLimit` bytes (with the runtime's other limits: http and https only, three redirects, TLS
// verified), and only a 2xx answer holding a picture of at most kMaxPictureSide pixels a side replaces
// the scene's picture. Anything else keeps it and logs a warning.
#pragma once

#include <string>
#include <string_view>

#include "runtime/object/component_registry.h"
#include "runtime/object/object.h"
#include "runtime/tasks/task.h"
#include "runtime/ui/image.h"
#include "runtime/web/picture_decoder.h"

class PromoBanner : public rt::Component {
 public:
  static constexpr std::string_view kTypeName = "PromoBanner";
  static void Describe(rt::FieldTable<PromoBanner>& f) {
    f.Field("AppURL", &PromoBanner::AppURL)
        .Field("ImageURL", &PromoBanner::ImageURL)
        .Field("img", &PromoBanner::img)
        .Field("PromoEnable", &PromoBanner::PromoEnable)
        .Field("downloadTimeLimit", &PromoBanner::downloadTimeLimit)
        .Field("downloadByteLimit", &PromoBanner::downloadByteLimit)
        .Operation("GoToPromoAction", &PromoBanner::GoToPromoAction);
  }

  static constexpr int kMaxPictureSide = 2048;
  static constexpr float kDefaultTimeLimit = 10.0f;
  static constexpr int kDefaultByteLimit = 2 << 20;

  std::string AppURL;
  std::string ImageURL;
  rt::Handle<rt::Image> img;
  bool PromoEnable = false;
  float downloadTimeLimit = kDefaultTimeLimit;  // seconds of real time for the whole download
  int downloadByteLimit = kDefaultByteLimit;

  void OnCreate() override;
  // Bound to the banner's button.
  void GoToPromoAction();

 private:
  rt::Task OpeningRoutine();
  void Show(rt::DecodedPicture picture);
  void KeepScenePicture(std::string_view why) const;
};
