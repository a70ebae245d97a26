/*
 * Passes advertisement requests from static functions to the current runtime's service and its
 * backend, and brings the backend's reports back to one listener. Requests go straight through and
 * return the backend's answer, while reports wait in a locked queue until BeginFrame delivers
 * them. With no runtime or service, requests do nothing and queries answer false.
 */
#include "runtime/ads/ads.h"

#include <utility>

#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"

namespace rt {

void RecordingAds::Initialize(const std::string& appKey, int types) {
  requests_.push_back({Request::Kind::Initialize, types});
  appKey_ = appKey;
}

void RecordingAds::SetAutoCache(int types, bool on) {
  // Only switching on is recorded; switching off leaves no entry.
  if (on) requests_.push_back({Request::Kind::AutoCache, types});
}

bool RecordingAds::IsLoaded(int types) {
  requests_.push_back({Request::Kind::IsLoaded, types});
  // One shared bit is enough: with 128 loaded, a request for 131 gives 128 and is true, while a
  // request for 3 gives 0.
  return (loaded_ & types) != 0;
}

bool RecordingAds::Show(int types) {
  requests_.push_back({Request::Kind::Show, types});
  // The loaded mask is not used up by a show, so a repeated request succeeds until SetLoaded
  // changes it.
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

int RecordingAds::Count(Request::Kind kind) const {
  int n = 0;
  for (const Request& r : requests_) n += r.kind == kind;
  return n;
}

void AdsService::SetBackend(std::unique_ptr<AdsBackend> backend) {
  backend_ = std::move(backend);
  // Runs on whichever thread reports, so it does no more than queue the event under the lock.
  backend_->SetReportSink([this](VideoAdEvent event) {
    const std::lock_guard<std::mutex> lock(queueLock_);
    queue_.push_back(event);
  });
}

void AdsService::SetNonSkippableVideoListener(Component& component) {
  // Checked here so that BeginFrame can dereference the same cast; a refused component leaves the
  // earlier listener in place.
  if (dynamic_cast<NonSkippableVideoAdListener*>(&component) == nullptr) {
    Log::Error("Ads: {} is not a video listener", component.object().name);
    return;
  }
  listener_ = Handle<Component>(component);
}

namespace {

void Deliver(NonSkippableVideoAdListener& listener, VideoAdEvent event) {
  switch (event) {
    case VideoAdEvent::Loaded:
      return listener.onNonSkippableVideoLoaded();
    case VideoAdEvent::FailedToLoad:
      return listener.onNonSkippableVideoFailedToLoad();
    case VideoAdEvent::Shown:
      return listener.onNonSkippableVideoShown();
    case VideoAdEvent::Finished:
      return listener.onNonSkippableVideoFinished();
    case VideoAdEvent::Closed:
      return listener.onNonSkippableVideoClosed();
  }
}

}  // namespace

void AdsService::BeginFrame() {
  // Updated before the queue is taken, so what the backend reports during this call is delivered
  // in the same frame.
  if (Runtime* runtime = Runtime::CurrentOrNull()) backend_->Update(runtime->time().unscaledTime);
  std::vector<VideoAdEvent> events;
  {
    const std::lock_guard<std::mutex> lock(queueLock_);
    // Swapped out so that handlers run without the lock: one that calls Show may cause a report at
    // once, which needs this lock and then waits for the next frame.
    events.swap(queue_);
  }
  for (VideoAdEvent event : events) {
    // Looked up for each event: a handler may destroy the listener's object or replace the listener.
    Component* component = listener_.get();
    // Events with no live listener are dropped, not kept for a later one.
    if (component == nullptr || component->object().destroyPending()) continue;
    Deliver(*dynamic_cast<NonSkippableVideoAdListener*>(component), event);
  }
}

namespace Ads {
namespace {

AdsService* Service() {
  Runtime* runtime = Runtime::CurrentOrNull();
  return runtime ? runtime->GetService<AdsService>() : nullptr;
}

}  // namespace

void Initialize(const std::string& appKey, int types) {
  if (AdsService* service = Service()) service->Initialize(appKey, types);
}

void SetAutoCache(int types, bool on) {
  if (AdsService* service = Service()) service->SetAutoCache(types, on);
}

void SetNonSkippableVideoListener(Component& component) {
  if (AdsService* service = Service()) service->SetNonSkippableVideoListener(component);
}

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
