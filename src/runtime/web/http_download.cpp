/*
 * Runs one HTTP transfer per HttpDownload on a private thread and hands the outcome back through a
 * flag that the owner polls. The constructor initialises curl, builds the Worker and starts its
 * thread, where Run configures an easy handle, Transfer drives it and Judge turns curl's code and
 * the HTTP status into an HttpResult. Finish publishes that result by setting `finished` last, so
 * the owner may read `result` only after done() returns true. In the other direction the owner
 * signals only through `cancel` and a wake-up of the multi handle.
 */
#include "runtime/web/http_download.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace rt {

namespace {

// The worker sleeps in curl's poll at most this long; a cancel wakes it sooner.
constexpr int kPollMillis = 1000;
constexpr const char* kWebSchemes = "http,https";

// curl_global_init must run before any other curl call. Later callers skip it, and a caller
// arriving while it runs waits for it to end.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Seconds to whole milliseconds, kept within 1 to INT_MAX. The lower bound matters because curl
// reads 0 as "use the default" or "no limit": 0.0004 s gives 0.4, which is raised to 1.
long Millis(double seconds) { return long(std::clamp(seconds * 1000.0, 1.0, double(INT_MAX))); }

// The body as it arrives, stopped at the limit: a server that sends no Content-Length, or lies in it,
// still cannot make us keep more.
struct Receiver {
  std::vector<std::uint8_t> body;
  // Receive relies on body.size() never passing this, so it must be set before the transfer starts
  // and not lowered afterwards.
  std::size_t limit = 0;
  bool tooLarge = false;
};

// Curl's write callback, called on the worker thread for each piece of the body; `user` is the
// Receiver given as CURLOPT_WRITEDATA.
std::size_t Receive(char* data, std::size_t size, std::size_t count, void* user) {
  auto& receiver = *static_cast<Receiver*>(user);
  const std::size_t bytes = size * count;
  // Comparing with the room left avoids an overflow in a sum, and the subtraction cannot wrap
  // because the body never exceeds the limit. With a limit of 100 and 90 bytes held, a piece of 10
  // is kept and one of 11 is refused whole.
  if (bytes > receiver.limit - receiver.body.size()) {
    receiver.tooLarge = true;
    return 0;  // anything but `bytes` ends the transfer with CURLE_WRITE_ERROR
  }
  receiver.body.insert(receiver.body.end(), data, data + bytes);
  return bytes;
}

// Only http and https, for the first address and for every redirect.
bool RestrictSchemes(CURL* easy) {
#if LIBCURL_VERSION_NUM >= 0x075500  // 7.85: the protocol lists as text
  return curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kWebSchemes) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kWebSchemes) == CURLE_OK;
#else
  const long schemes = CURLPROTO_HTTP | CURLPROTO_HTTPS;
  return curl_easy_setopt(easy, CURLOPT_PROTOCOLS, schemes) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS, schemes) == CURLE_OK;
#endif
}

// Each option is set only if the ones before it were accepted, so one refusal makes the whole
// configuration fail and Run never starts the transfer. The handle keeps pointers to `receiver`
// and `errorText`, which must therefore outlive it.
bool Configure(CURL* easy, const std::string& url, const HttpLimits& limits, Receiver& receiver, char* errorText) {
  bool ok = curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText) == CURLE_OK;
  ok = ok && RestrictSchemes(easy);
  ok = ok && curl_easy_setopt(easy, CURLOPT_URL, url.c_str()) == CURLE_OK;
  ok = ok && curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
  // Curl takes -1 as unlimited redirects, so negative limits become 0, which allows none.
  ok = ok && curl_easy_setopt(easy, CURLOPT_MAXREDIRS, long(std::max(limits.maxRedirects, 0))) == CURLE_OK;
  ok = ok && curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Millis(limits.connectSeconds)) == CURLE_OK;
  ok = ok && curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Millis(limits.totalSeconds)) == CURLE_OK;
  ok = ok && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
  // 2 is the value that demands a certificate matching the host name.
  ok = ok && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
  // Lets curl refuse a declared length up front. A value of 0 switches this check off in curl, but
  // Receive still refuses the first byte then.
  ok = ok && curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBodyBytes)) == CURLE_OK;
  ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Receive) == CURLE_OK;
  ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEDATA, &receiver) == CURLE_OK;
  // No signals from a worker thread (curl would otherwise use SIGALRM for name look-up time limits).
  ok = ok && curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(easy, CURLOPT_USERAGENT, "Voxaria") == CURLE_OK;
#if LIBCURL_VERSION_NUM >= 0x075700  // 7.87: a cancelled name look-up is left behind, not waited for
  if (ok) curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
#endif
  return ok;
}

// Expects a transfer that was not cancelled, since Run deals with that case first. The body is
// moved out of `receiver` only for a 2xx answer; for every other outcome it stays behind and the
// result's body is empty.
HttpResult Judge(CURLcode code, long status, Receiver& receiver, const char* errorText, const HttpLimits& limits) {
  HttpResult result;
  result.status = status;
  if (code == CURLE_OK && status >= 200 && status < 300) {
    result.outcome = HttpOutcome::Ok;
    result.body = std::move(receiver.body);
  } else if (code == CURLE_OK) {
    result.outcome = HttpOutcome::HttpError;
    result.error = fmt::format("the server answered with HTTP status {}", status);
  } else if (code == CURLE_FILESIZE_EXCEEDED || (code == CURLE_WRITE_ERROR && receiver.tooLarge)) {
    result.outcome = HttpOutcome::TooLarge;
    result.error = fmt::format("the answer is larger than {} bytes", limits.maxBodyBytes);
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    result.outcome = HttpOutcome::TimedOut;
    result.error = fmt::format("no whole answer within {} s", limits.totalSeconds);
  } else {
    result.outcome = HttpOutcome::Failed;
    // Curl does not fill the error buffer for every failure, so its generic text for the code
    // stands in when the buffer is empty.
    result.error = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
  }
  return result;
}

HttpResult Failure(HttpOutcome outcome, std::string error) {
  HttpResult result;
  result.outcome = outcome;
  result.error = std::move(error);
  return result;
}

}  // namespace

struct HttpDownload::Worker {
  Worker(std::string url, HttpLimits limits) : url(std::move(url)), limits(limits), multi(curl_multi_init()) {}

  ~Worker() {
    // The flag must be set before the wake-up: the other way round, the worker could wake, see no
    // cancel and sleep for another full poll. The join comes before the cleanup because the worker
    // uses `multi` until it ends.
    cancel.store(true);
    if (multi) curl_multi_wakeup(multi);
    if (thread.joinable()) thread.join();
    if (multi) curl_multi_cleanup(multi);
  }

  // Separate from the constructor so that the thread starts only once every member exists. When no
  // thread can be started, Finish runs on the caller's thread and the download is done at once,
  // with a Failed result.
  void Start() {
    if (!multi) return Finish(Failure(HttpOutcome::Failed, "cannot start a transfer"));
    try {
      thread = std::thread([this] { Finish(Run()); });
    } catch (const std::system_error& e) {
      Finish(Failure(HttpOutcome::Failed, fmt::format("cannot start the download's thread: {}", e.what())));
    }
  }

  void Finish(HttpResult r) {
    result = std::move(r);
    // The release store pairs with the acquire load in done(): whoever sees true also sees the
    // complete result.
    finished.store(true, std::memory_order_release);
  }

  HttpResult Run() {
    CURL* easy = curl_easy_init();
    if (!easy) return Failure(HttpOutcome::Failed, "cannot start a transfer");
    Receiver receiver;
    receiver.limit = limits.maxBodyBytes;
    char errorText[CURL_ERROR_SIZE] = "";
    HttpResult r;
    if (!Configure(easy, url, limits, receiver, errorText)) {
      r = Failure(HttpOutcome::Failed, "this libcurl cannot hold the download to its limits");
    } else if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
      r = Failure(HttpOutcome::Failed, "cannot start a transfer");
    } else {
      // Transfer returns the code by value because curl's message does not survive removing the
      // handle, which in turn has to happen before the easy handle is cleaned up.
      const CURLcode code = Transfer(easy);
      long status = 0;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
      curl_multi_remove_handle(multi, easy);
      // A cancel wins even if the transfer had already completed.
      r = cancel.load() ? Failure(HttpOutcome::Cancelled, "cancelled")
                        : Judge(code, status, receiver, errorText, limits);
    }
    curl_easy_cleanup(easy);
    return r;
  }

  // Drives the transfer until it ends or the download is cancelled.
  CURLcode Transfer(CURL* easy) {
    int running = 1;
    while (!cancel.load()) {
      if (curl_multi_perform(multi, &running) != CURLM_OK) return CURLE_FAILED_INIT;
      // No running transfer means this one has ended, well or badly; its code is waiting in the
      // message queue.
      if (running == 0) break;
      curl_multi_poll(multi, nullptr, 0, kPollMillis, nullptr);
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left))
      if (message->msg == CURLMSG_DONE && message->easy_handle == easy) return message->data.result;
    // Reached when no completion message was queued, as after a cancel, where Run replaces this
    // code with Cancelled.
    return CURLE_ABORTED_BY_CALLBACK;
  }

  const std::string url;
  const HttpLimits limits;
  CURLM* const multi;
  std::atomic<bool> cancel{false};
  std::atomic<bool> finished{false};
  HttpResult result;  // written by the worker before `finished`, read by the owner after
  std::thread thread;
};

HttpDownload::HttpDownload(std::string url, HttpLimits limits) {
  InitCurlOnce();
  worker_ = std::make_unique<Worker>(std::move(url), limits);
  worker_->Start();
}

// Defined here, where Worker is a complete type, as unique_ptr needs to delete it.
HttpDownload::~HttpDownload() = default;

bool HttpDownload::done() const { return worker_->finished.load(std::memory_order_acquire); }

HttpResult HttpDownload::TakeResult() {
  // Leaves the worker's result untouched, so a call made too early loses nothing and can be
  // repeated.
  if (!done()) return Failure(HttpOutcome::Cancelled, "the download has not finished");
  // `finished` stays true after this, so a second call still reports the same outcome but with the
  // body already gone.
  return std::move(worker_->result);
}

}  // namespace rt
