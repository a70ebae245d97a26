// Advertisements: what the game asks of the advertising SDK, as static calls.
//
//   if (rt::Ads::IsLoaded(rt::AdType::kNonSkippableVideo)) rt::Ads::Show(rt::AdType::kNonSkippableVideo);
//   rt::Ads::Show(rt::AdType::kInterstitial | rt::AdType::kNonSkippableVideo);  // 131: either kind
//
// Types are the SDK's bit masks. The calls go to the AdsService of the current runtime and its backend;
// a runtime without one shows nothing and has nothing loaded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/loop/service.h"

namespace rt {

namespace AdType {
inline constexpr int kInterstitial = 3;
inline constexpr int kNonSkippableVideo = 128;
}  // namespace AdType

// Where requests go: the SDK stand-in of the program, or a recorder in tests.
class AdsBackend {
 public:
  virtual ~AdsBackend() = default;
  virtual bool IsLoaded(int types) = 0;
  // True when an advertisement of one of the types is being shown.
  virtual bool Show(int types) = 0;
};

// Records every request and logs each show. Nothing is ever loaded unless a test says so, and then a show
// of a loaded type succeeds.
class RecordingAds : public AdsBackend {
 public:
  struct Request {
    enum class Kind { IsLoaded, Show };
    Kind kind;
    int types;
    bool operator==(const Request&) const = default;
  };

  bool IsLoaded(int types) override;
  bool Show(int types) override;

  void SetLoaded(int types) { loaded_ = types; }
  const std::vector<Request>& requests() const { return requests_; }
  // The type masks of every show request, in order.
  std::vector<int> shows() const;

 private:
  int loaded_ = 0;
  std::vector<Request> requests_;
};

class AdsService : public Service {
 public:
  explicit AdsService(std::unique_ptr<AdsBackend> backend) : backend_(std::move(backend)) {}

  bool IsLoaded(int types) { return backend_->IsLoaded(types); }
  bool Show(int types) { return backend_->Show(types); }

  AdsBackend& backend() { return *backend_; }
  void SetBackend(std::unique_ptr<AdsBackend> backend) { backend_ = std::move(backend); }

 private:
  std::unique_ptr<AdsBackend> backend_;
};

namespace Ads {
bool IsLoaded(int types);
bool Show(int types);
}  // namespace Ads

}  // namespace rt
