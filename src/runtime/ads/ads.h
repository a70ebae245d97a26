// Advertisements: what the game asks of the advertising SDK, as static calls.
//
//   rt::Ads::Initialize(appKey, 131);            // the key is a setting; it is never logged
//   rt::Ads::SetAutoCache(131, true);
//   rt::Ads::SetNonSkippableVideoListener(*this); // a component that is a NonSkippableVideoAdListener
//   if (rt::Ads::IsLoaded(rt::AdType::kNonSkippableVideo)) rt::Ads::Show(rt::AdType::kNonSkippableVideo);
//   rt::Ads::Show(rt::AdType::kInterstitial | rt::AdType::kNonSkippableVideo);  // 131: either kind
//
// Types are the SDK's bit masks. The calls go to the AdsService of the current runtime and its backend;
// a runtime without one shows nothing and has nothing loaded.
//
// The SDK holds one video listener, as a handle: a listener whose object is gone hears nothing. The
// backend's reports are queued and delivered on the main thread at the start of the next frame, never
// from inside a call such as Show.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/loop/service.h"
#include "runtime/object/handle.h"

namespace rt {

class Component;

namespace AdType {
inline constexpr int kInterstitial = 3;
inline constexpr int kNonSkippableVideo = 128;
}  // namespace AdType

enum class VideoAdEvent { Loaded, FailedToLoad, Shown, Finished, Closed };

// What the SDK tells its non-skippable video listener.
class NonSkippableVideoAdListener {
 public:
  virtual ~NonSkippableVideoAdListener() = default;
  virtual void onNonSkippableVideoLoaded() = 0;
  virtual void onNonSkippableVideoFailedToLoad() = 0;
  virtual void onNonSkippableVideoShown() = 0;
  virtual void onNonSkippableVideoFinished() = 0;
  virtual void onNonSkippableVideoClosed() = 0;
};

// Where requests go: the SDK stand-in of the program, or a recorder in tests.
class AdsBackend {
 public:
  virtual ~AdsBackend() = default;
  virtual void Initialize(const std::string& /*appKey*/, int /*types*/) {}
  virtual void SetAutoCache(int /*types*/, bool /*on*/) {}
  virtual bool IsLoaded(int types) = 0;
  // True when an advertisement of one of the types is being shown.
  virtual bool Show(int types) = 0;
  // Once per frame, with the real time in seconds.
  virtual void Update(double /*realSeconds*/) {}

  // The service listens here; a report may come from any thread.
  void SetReportSink(std::function<void(VideoAdEvent)> sink) { sink_ = std::move(sink); }

 protected:
  void Report(VideoAdEvent event) {
    if (sink_) sink_(event);
  }

 private:
  std::function<void(VideoAdEvent)> sink_;
};

// Records every request and logs each show. Nothing is ever loaded unless a test says so, and then a show
// of a loaded type succeeds. A test plays the SDK's part in the video's events with Emit.
class RecordingAds : public AdsBackend {
 public:
  struct Request {
    enum class Kind { IsLoaded, Show, Initialize, AutoCache };
    Kind kind;
    int types;
    bool operator==(const Request&) const = default;
  };

  void Initialize(const std::string& appKey, int types) override;
  void SetAutoCache(int types, bool on) override;
  bool IsLoaded(int types) override;
  bool Show(int types) override;

  void SetLoaded(int types) { loaded_ = types; }
  void Emit(VideoAdEvent event) { Report(event); }
  const std::vector<Request>& requests() const { return requests_; }
  // The type masks of every show request, in order.
  std::vector<int> shows() const;
  // How many requests of a kind were made.
  int Count(Request::Kind kind) const;
  const std::string& appKey() const { return appKey_; }

 private:
  int loaded_ = 0;
  std::string appKey_;
  std::vector<Request> requests_;
};

class AdsService : public Service {
 public:
  explicit AdsService(std::unique_ptr<AdsBackend> backend) { SetBackend(std::move(backend)); }

  void Initialize(const std::string& appKey, int types) { backend_->Initialize(appKey, types); }
  void SetAutoCache(int types, bool on) { backend_->SetAutoCache(types, on); }
  bool IsLoaded(int types) { return backend_->IsLoaded(types); }
  bool Show(int types) { return backend_->Show(types); }
  // `component` must also be a NonSkippableVideoAdListener; it replaces the one held before.
  void SetNonSkippableVideoListener(Component& component);
  Component* listener() const { return listener_.get(); }

  AdsBackend& backend() { return *backend_; }
  void SetBackend(std::unique_ptr<AdsBackend> backend);

  // Delivers the reports queued since the last frame to the listener, if it is still there.
  void BeginFrame() override;

 private:
  std::unique_ptr<AdsBackend> backend_;
  Handle<Component> listener_;
  std::mutex queueLock_;
  std::vector<VideoAdEvent> queue_;
};

namespace Ads {
void Initialize(const std::string& appKey, int types);
void SetAutoCache(int types, bool on);
void SetNonSkippableVideoListener(Component& component);
bool IsLoaded(int types);
bool Show(int types);
}  // namespace Ads

}  // namespace rt
