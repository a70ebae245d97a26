// A download over HTTP or HTTPS on a worker thread of its own, polled from the main thread:
//
//   rt::HttpDownload download(url, limits);             // starts at once
//   co_await rt::WaitUntil{[&] { return download.done(); }};
//   rt::HttpResult result = download.TakeResult();
//   if (result.ok()) Use(result.body); else rt::Log::Warning("... {}", result.error);
//
// What is fetched is outside input, so the transfer is held to firm limits: http and https only, also
// after a redirect; at most `maxRedirects` redirects; a connect and a total time limit; TLS certificates
// and host names verified; and a body limit counted while the bytes arrive (a Content-Length above it is
// refused before any byte is kept, and an answer without one stops once it passes the limit).
//
// Destroying the download (its owner went away) cancels it: the worker is woken at once, drops the
// transfer and ends before the destructor returns, so it never writes into freed memory. The worker
// thread touches only the download's own state, never an object, a component or the runtime.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rt {

struct HttpLimits {
  double connectSeconds = 5.0;
  double totalSeconds = 10.0;
  std::size_t maxBodyBytes = std::size_t(2) << 20;
  int maxRedirects = 3;
};

enum class HttpOutcome {
  Ok,         // a 2xx answer, whole
  HttpError,  // an answer outside 2xx
  TooLarge,   // the body passed maxBodyBytes
  TimedOut,   // the connect or the total time limit passed
  Failed,     // anything else: refused scheme, too many redirects, no connection, TLS, a bad address
  Cancelled,
};

struct HttpResult {
  HttpOutcome outcome = HttpOutcome::Failed;
  long status = 0;  // the last answer's HTTP status; 0 when none came
  std::vector<std::uint8_t> body;
  std::string error;  // what went wrong, for a log line; empty when ok

  bool ok() const { return outcome == HttpOutcome::Ok; }
};

class HttpDownload {
 public:
  HttpDownload(std::string url, HttpLimits limits = {});
  ~HttpDownload();
  HttpDownload(const HttpDownload&) = delete;
  HttpDownload& operator=(const HttpDownload&) = delete;

  // True once the result is there; cheap, for a poll every frame.
  bool done() const;
  // The result, moved out; only once done() (before that: Cancelled, with a note saying so).
  HttpResult TakeResult();

 private:
  struct Worker;
  std::unique_ptr<Worker> worker_;
};

}  // namespace rt
