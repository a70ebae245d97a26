/*
 * Filters links and passes the accepted ones to a replaceable backend. Application::OpenURL finds
 * the current runtime's LinkService, whose Open applies IsWebLink before the backend sees the
 * link; the backends themselves check nothing, so calling one directly skips the filter.
 */
#include "runtime/web/links.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"

namespace rt {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(b)) == a;
         });
}

bool IsPlainText(std::string_view url) {
  return std::none_of(url.begin(), url.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    // Rejects the space, the control characters below it and DEL; bytes from 0x80 up, as in UTF-8,
    // pass.
    return u <= 0x20 || u == 0x7f;
  });
}

// A refused link is logged as it is, but for control characters: one log line stays one line.
std::string Printable(std::string_view url) {
  std::string text(url);
  std::replace_if(
      text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }, '?');
  return text;
}

}  // namespace

bool IsWebLink(std::string_view url) {
  const bool web = StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
  const std::size_t schemeLength = url.find("://") + 3;
  return web && url.size() > schemeLength && IsPlainText(url);
}

bool SystemLinks::Open(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  Log::Warning("Cannot open the link {}: {}", url, SDL_GetError());
  return false;
}

bool RecordingLinks::Open(const std::string& url) {
  opened_.push_back(url);
  Log::Info("Link to open: {}", url);
  return true;
}

bool LinkService::Open(const std::string& url) {
  if (!IsWebLink(url)) {
    Log::Warning("Refused to open \"{}\": only http and https links are opened", Printable(url));
    return false;
  }
  return backend_->Open(url);
}

namespace Application {

bool OpenURL(const std::string& url) {
  Runtime* runtime = Runtime::CurrentOrNull();
  if (LinkService* service = runtime ? runtime->GetService<LinkService>() : nullptr) return service->Open(url);
  Log::Warning("No link service: {} is not opened", url);
  return false;
}

}  // namespace Application
}  // namespace rt
