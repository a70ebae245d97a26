// Opening a link with the system's handler (the browser, a store), as the game asks for it:
//
//   rt::Application::OpenURL("https://...");   // false (logged) when it is refused or cannot be opened
//
// Only http and https links are opened; anything else (file:, javascript:, a custom scheme, a text with
// spaces or control characters) is refused with a log line, since the link may come from a setting or a
// download. The calls go to the current runtime's LinkService and its backend: the system's handler in
// the program, a recorder in tests and headless runs.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/loop/service.h"

namespace rt {

// True for an absolute http or https link (the scheme in any case) with no whitespace or control character.
bool IsWebLink(std::string_view url);

class LinkBackend {
 public:
  virtual ~LinkBackend() = default;
  // True when the system took the link.
  virtual bool Open(const std::string& url) = 0;
};

// The system's handler, through SDL (which starts it without a shell, the link as one argument).
class SystemLinks : public LinkBackend {
 public:
  bool Open(const std::string& url) override;
};

// Keeps every link it is asked to open, logs it and opens nothing.
class RecordingLinks : public LinkBackend {
 public:
  bool Open(const std::string& url) override;
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  std::vector<std::string> opened_;
};

class LinkService : public Service {
 public:
  explicit LinkService(std::unique_ptr<LinkBackend> backend) : backend_(std::move(backend)) {}

  bool Open(const std::string& url);
  LinkBackend& backend() { return *backend_; }
  void SetBackend(std::unique_ptr<LinkBackend> backend) { backend_ = std::move(backend); }

 private:
  std::unique_ptr<LinkBackend> backend_;
};

namespace Application {
// A runtime without a link service opens nothing (logged).
bool OpenURL(const std::string& url);
}  // namespace Application

}  // namespace rt
