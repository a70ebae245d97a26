/*
 * Polls for the opening video frame by frame until it can be shown or the time is up.
 */
#include "shell/opening_ad.h"

#include "runtime/ads/ads.h"
#include "runtime/loop/runtime.h"
#include "runtime/web/reachability.h"

namespace opening_ad {

bool InternetReachable() { return rt::Device::InternetReachability() != rt::NetworkReachability::NotReachable; }

rt::Task ShowVideoWhenLoaded(float limitSeconds, bool& shown) {
  const rt::Time& time = rt::Runtime::Current().time();
  // Started at 5 s with a limit of 10, this gives up at 15.
  const double giveUpAt = time.unscaledTime + double(limitSeconds);
  for (;;) {
    if (rt::Ads::IsLoaded(kVideo)) {
      rt::Ads::Show(kVideo);  // whether it is shown changes nothing: the listener hears what happens
      shown = true;
      co_return;
    }
    // Tested after the load check, so even a zero limit gets one try.
    if (time.unscaledTime >= giveUpAt) co_return;
    co_await rt::NextFrame{};
  }
}

}  // namespace opening_ad
