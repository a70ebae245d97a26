// The download against a server of the test's own on 127.0.0.1: what counts as a whole answer, and the
// limits that hold a hostile or broken server in check.
#include "runtime/web/http_download.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "runtime/temp_folder.h"
#include "support/local_http_server.h"

namespace rt {
namespace {

using Clock = std::chrono::steady_clock;

// Polls as a task would, every few milliseconds; a download that never ends fails the test, not hangs it.
HttpResult Finish(HttpDownload& download) {
  // Twenty seconds is far above the half second that the parameterised cases allow a download, so
  // this deadline matters only when a download fails to end by itself.
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (!download.done() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // EXPECT rather than ASSERT, because the ASSERT macros return without a value and so do not
  // compile in a function that returns one.
  EXPECT_TRUE(download.done()) << "the download did not end within 20 s";
  return download.TakeResult();
}

// Waits for something another thread brings about. The condition is called many times, so it has
// to be cheap and free of side effects.
template <class Condition>
bool Eventually(Condition condition) {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!condition() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Asked once more after the loop, so a condition that came true during the last sleep still
  // counts.
  return condition();
}

// With contentLength false the reply does not announce its size, so a body over the limit can be
// noticed only while it arrives, not from the headers.
LocalHttpServer::Reply Body(std::string body, bool contentLength) {
  LocalHttpServer::Reply reply = LocalHttpServer::Ok(std::move(body), "application/octet-stream");
  reply.contentLength = contentLength;
  return reply;
}

// The body is there to be thrown away: the error cases expect the status to be reported and the
// text to be dropped.
LocalHttpServer::Reply Status(int status, std::string body) {
  LocalHttpServer::Reply reply = LocalHttpServer::Ok(std::move(body), "text/plain");
  reply.status = status;
  return reply;
}

// The file a redirect to file: would read if it were followed.
class LocalFile {
 public:
  // The stream is a temporary that is closed at the end of the statement, so the text is on disk
  // before Url() can be handed out.
  LocalFile() { std::ofstream(path_) << "the contents of a local file"; }
  std::string Url() const { return "file://" + path_.string(); }

 private:
  // Has to stay above path_: members are initialised in the order of declaration, and path_ is
  // built from this folder.
  testing_support::TempFolder folder_;
  std::filesystem::path path_ = folder_ / "secret.txt";
};

// One request and what must come of it. After redirects, status is that of the last answer
// received, not of the first.
struct DownloadCase {
  std::string name;
  std::string path;  // asked of the server
  HttpOutcome outcome;
  long status;
  std::string body;  // kept only for Ok
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the fields,
// which keeps a body of 1000 letters out of the test output.
void PrintTo(const DownloadCase& c, std::ostream* out) { *out << c.name; }

// Sizes both the served bodies and the limit given to the download, so 1000 bytes must pass and
// 1001 must not.
constexpr std::size_t kLimit = 1000;

// Each case gets a fixture of its own, and with it fresh servers, so no request of one case is
// seen by another.
class Downloads : public ::testing::TestWithParam<DownloadCase> {
 protected:
  // The table of replies is built while server is being initialised and already reads file.Url()
  // and elsewhere.port(). The chain hop0, hop1, hop2, hop3, /small takes four redirects from its
  // start and three when entered at /hop1.
  Downloads()
      : server({
            {"/small", Body("hello", true)},
            {"/at-limit", Body(std::string(kLimit, 'a'), true)},
            {"/over-limit", Body(std::string(kLimit + 1, 'a'), true)},
            {"/over-limit-unannounced", Body(std::string(50 * kLimit, 'a'), false)},
            {"/missing-with-body", Status(404, "a page about nothing")},
            {"/broken", Status(500, "oops")},
            {"/no-content", Status(204, "")},
            {"/stalled", LocalHttpServer::Stalled()},
            {"/hop1", LocalHttpServer::Redirect("/hop2")},
            {"/hop2", LocalHttpServer::Redirect("/hop3", 301)},
            {"/hop3", LocalHttpServer::Redirect("/small", 307)},
            {"/hop0", LocalHttpServer::Redirect("/hop1")},
            {"/to-file", LocalHttpServer::Redirect(file.Url())},
            // A live port: an ftp client that were let through would wait there for a greeting and time out.
            {"/to-ftp", LocalHttpServer::Redirect("ftp://127.0.0.1:" + std::to_string(elsewhere.port()) + "/x")},
            {"/loop", LocalHttpServer::Redirect("/loop")},
        }) {}

  // file and elsewhere must be declared before server, whose initialiser uses both.
  LocalFile file;
  // Has no replies of its own; it lends its port to the ftp redirect.
  LocalHttpServer elsewhere{{}};
  LocalHttpServer server;
};

TEST_P(Downloads, EndAsTheServerAnswers) {
  ASSERT_TRUE(server.listening());
  HttpLimits limits;
  limits.maxBodyBytes = kLimit;
  // Short enough that the stalled case ends quickly, yet ample for answers from the same machine.
  // Finish waits 20 s, so the download's own limit is what ends that case.
  limits.totalSeconds = 0.5;
  // There is no separate start call: constructing the download sets it going.
  HttpDownload download(server.Url(GetParam().path), limits);
  const HttpResult result = Finish(download);
  EXPECT_EQ(result.outcome, GetParam().outcome) << result.error;
  EXPECT_EQ(result.status, GetParam().status);
  EXPECT_EQ(std::string(result.body.begin(), result.body.end()), GetParam().body);
  // An error text must be present exactly when the result is not ok, so a failure without a reason
  // fails here, and so does a success that carries one.
  EXPECT_EQ(result.error.empty(), result.ok()) << result.error;
}

// AFourthRedirectIsNot reports 307 because /hop0, /hop1 and /hop2 are followed and the answer of
// /hop3 is where it stops. The loop and the refused schemes keep the 302 of the redirect itself.
// The stalled case still has status 200, so its status had arrived before the time ran out.
// /nothing-here is not in the server's table and gets its 404 from there.
INSTANTIATE_TEST_SUITE_P(
    Http, Downloads,
    ::testing::Values(DownloadCase{"WholeAnswer", "/small", HttpOutcome::Ok, 200, "hello"},
                      DownloadCase{"EmptyAnswer", "/no-content", HttpOutcome::Ok, 204, ""},
                      DownloadCase{"BodyAtTheLimit", "/at-limit", HttpOutcome::Ok, 200, std::string(kLimit, 'a')},
                      DownloadCase{"AnnouncedBodyOverTheLimit", "/over-limit", HttpOutcome::TooLarge, 200, ""},
                      DownloadCase{"UnannouncedBodyOverTheLimit", "/over-limit-unannounced", HttpOutcome::TooLarge, 200,
                                   ""},
                      DownloadCase{"NotFoundKeepsNoBody", "/missing-with-body", HttpOutcome::HttpError, 404, ""},
                      DownloadCase{"ServerError", "/broken", HttpOutcome::HttpError, 500, ""},
                      DownloadCase{"UnknownPath", "/nothing-here", HttpOutcome::HttpError, 404, ""},
                      DownloadCase{"StalledServerTimesOut", "/stalled", HttpOutcome::TimedOut, 200, ""},
                      DownloadCase{"ThreeRedirectsAreFollowed", "/hop1", HttpOutcome::Ok, 200, "hello"},
                      DownloadCase{"AFourthRedirectIsNot", "/hop0", HttpOutcome::Failed, 307, ""},
                      DownloadCase{"RedirectLoop", "/loop", HttpOutcome::Failed, 302, ""},
                      DownloadCase{"RedirectToAFileIsRefused", "/to-file", HttpOutcome::Failed, 302, ""},
                      DownloadCase{"RedirectToFtpIsRefused", "/to-ftp", HttpOutcome::Failed, 302, ""}),
    [](const ::testing::TestParamInfo<DownloadCase>& info) { return info.param.name; });

// Addresses of other schemes are never fetched, not even from this machine.
TEST(DownloadSchemes, OnlyHttpAndHttpsAreFetched) {
  LocalFile file;
  // The file exists and is readable, so an empty body shows a refusal and not a missing file. The
  // last two entries are no addresses at all and must end the same way, with an outcome and an
  // error text.
  for (const std::string& url : {file.Url(), std::string("ftp://127.0.0.1:1/x"), std::string("gopher://127.0.0.1:1/"),
                                 std::string("dict://127.0.0.1:1/d"), std::string("not a url"), std::string("")}) {
    HttpDownload download(url);
    const HttpResult result = Finish(download);
    EXPECT_EQ(result.outcome, HttpOutcome::Failed) << url;
    EXPECT_TRUE(result.body.empty()) << url;
    EXPECT_FALSE(result.error.empty()) << url;
  }
}

// A refused connection is a failure without any answer, so the status stays 0.
TEST(DownloadFailures, NoServerOnThePortFails) {
  int port = 0;
  {
    // The server lives only for this block. It picks a port that was free, and once it is gone
    // nothing should be listening there.
    LocalHttpServer closed({});
    port = closed.port();
  }
  HttpDownload download("http://127.0.0.1:" + std::to_string(port) + "/x");
  const HttpResult result = Finish(download);
  EXPECT_EQ(result.outcome, HttpOutcome::Failed);
  EXPECT_EQ(result.status, 0);
}

// An owner that goes away mid-transfer: the worker drops the connection at once rather than running on
// to the time limit, and the destructor returns only once it has stopped.
TEST(DownloadCancel, DestroyingTheDownloadHangsUpAtOnce) {
  LocalHttpServer server({{"/stalled", LocalHttpServer::Stalled()}});
  HttpLimits limits;
  // Far longer than the 10 s allowed below, so a worker that ran on to its limit could not pass.
  limits.totalSeconds = 120.0;
  auto download = std::make_unique<HttpDownload>(server.Url("/stalled"), limits);
  // The request must have reached the server before the download is destroyed; otherwise there
  // might be no connection to drop, and the hang-up awaited below would not come.
  ASSERT_TRUE(Eventually([&] { return server.requests() == 1; }));
  const auto before = Clock::now();
  download.reset();
  EXPECT_TRUE(Eventually([&] { return server.hangUps() == 1; }));
  EXPECT_LT(Clock::now() - before, std::chrono::seconds(10)) << "the cancel waited for the time limit";
}

// Each pass destroys its download at the end of the loop body, right after creating it. Twenty
// passes vary how far the worker has got by then. Nothing is asserted: a crash or a hang is the
// failure.
TEST(DownloadCancel, DestroyingItBeforeItConnectsIsSafe) {
  for (int i = 0; i < 20; ++i) HttpDownload download("http://127.0.0.1:1/x");
}

}  // namespace
}  // namespace rt
