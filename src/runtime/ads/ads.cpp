#include "runtime/ads/ads.h"

#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"

namespace rt {

bool RecordingAds::IsLoaded(int types) {
  requests_.push_back({Request::Kind::IsLoaded, types});
  return (loaded_ & types) != 0;
}

bool RecordingAds::Show(int types) {
  requests_.push_back({Request::Kind::Show, types});
  const bool shown = (loaded_ & types) != 0;
  Log::Info("Ads: show requested for types {} ({})", types, shown ? "shown" : "nothing loaded");
  return shown;
}

std::vector<int> RecordingAds::shows() const {
  std::vector<int> types;
  for (const Request& r : requests_)
    if (r.kind == Request::Kind::Show) types.push_back(r.types);
  return types;
}

namespace Ads {
namespace {

AdsService* Service() {
  Runtime* runtime = Runtime::CurrentOrNull();
  return runtime ? runtime->GetService<AdsService>() : nullptr;
}

}  // namespace

bool IsLoaded(int types) {
  AdsService* service = Service();
  return service && service->IsLoaded(types);
}

bool Show(int types) {
  AdsService* service = Service();
  return service && service->Show(types);
}

}  // namespace Ads
}  // namespace rt
