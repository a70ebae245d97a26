// Opening links: only http and https reach the system's handler; everything else is refused and logged.
#include "runtime/web/links.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/testing/test_runtime.h"

namespace rt {
namespace {

// The web flag alone decides what every check expects: whether the link is accepted, what reaches
// the handler and how many warnings are logged.
struct LinkCase {
  std::string name;
  std::string url;
  bool web;
};

// Makes GoogleTest print the case's name instead of its fields.
void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }

class WebLinks : public ::testing::TestWithParam<LinkCase> {
 protected:
  WebLinks() {
    // Application::OpenURL takes no runtime, so the one whose service and log are checked has to
    // be current.
    runtime.MakeCurrent();
    auto recorder = std::make_unique<RecordingLinks>();
    // Kept for reading the list of opened links after the service has taken ownership. With this
    // backend the test can check links without a browser.
    links = recorder.get();
    runtime.GetService<LinkService>()->SetBackend(std::move(recorder));
  }
  TestRuntime runtime;
  RecordingLinks* links = nullptr;
};

TEST_P(WebLinks, OnlyWebLinksReachTheHandler) {
  const std::string& url = GetParam().url;
  EXPECT_EQ(IsWebLink(url), GetParam().web);
  EXPECT_EQ(Application::OpenURL(url), GetParam().web);
  EXPECT_EQ(links->opened(), GetParam().web ? std::vector<std::string>{url} : std::vector<std::string>{});
  EXPECT_EQ(runtime.logger().Count(LogLevel::Warning), GetParam().web ? 0 : 1);
  // The NewLine case carries a line break in its address. The warning may mention the link, but
  // must stay on one line, or the rest would look like a message of its own.
  for (const LogLine& line : runtime.logger().Lines())
    EXPECT_EQ(line.text.find('\n'), std::string::npos) << "a link broke a log line in two";
}

INSTANTIATE_TEST_SUITE_P(Application, WebLinks,
                         ::testing::Values(LinkCase{"Https", "https://store.example/app?id=voxaria", true},
                                           LinkCase{"Http", "http://127.0.0.1:8080/page", true},
                                           LinkCase{"SchemeInCapitals", "HTTPS://store.example/app", true},
                                           LinkCase{"File", "file:///etc/passwd", false},
                                           LinkCase{"Javascript", "javascript:alert(1)", false},
                                           LinkCase{"StoreScheme", "market://details?id=voxaria", false},
                                           LinkCase{"Ftp", "ftp://store.example/app", false},
                                           LinkCase{"NoScheme", "store.example/app", false},
                                           LinkCase{"SchemeOnly", "https://", false},
                                           LinkCase{"LeadingDash", "--help https://store.example", false},
                                           LinkCase{"Space", "https://store.example/a b", false},
                                           LinkCase{"NewLine", "https://store.example/\nwarning: forged", false},
                                           LinkCase{"Empty", "", false}),
                         [](const ::testing::TestParamInfo<LinkCase>& info) { return info.param.name; });

}  // namespace
}  // namespace rt
