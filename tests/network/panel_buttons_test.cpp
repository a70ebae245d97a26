// The inventory panel's Host and Join buttons in the shipped world scene: a click starts hosting or a join
// on the network, and a failure of either is logged and shown on screen.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/engine.h"
#include "network/connection_initializer.h"
#include "runtime/net/memory_hub.h"
#include "runtime/net/network.h"
#include "runtime/ui/button.h"
#include "runtime/ui/gui_service.h"
#include "support/game_test.h"

namespace {

constexpr int kScenePort = 25000;  // the world scene's Port

// Another device on the hub, hosting the scene's port with its own password (or not hosting at all).
struct OtherDevice {
  explicit OtherDevice(rt::MemoryHub& hub) {
    runtime.AddService(std::make_unique<rt::Network>(runtime, hub.Factory()));
  }
  void Host(const std::string& password) {
    ASSERT_EQ(rt::Network::Of(runtime)->InitializeServer(4, kScenePort, false, password), rt::NetworkFailure::None);
  }
  rt::TestRuntime runtime;
};

class PanelButtonsTest : public GameTest {
 public:
  PanelButtonsTest() : other(hub) {
    runtime.AddService(std::make_unique<rt::Network>(runtime, hub.Factory()));
    EXPECT_TRUE(runtime.LoadSceneNow(1));
    Frames(1);  // the connection start-up's one-shot step: neither flag is set in the scene
    OpenPanel();
  }

  void OpenPanel() {
    for (const auto& root : runtime.roots())
      if (root->name == "Inventory") root->SetActive(true);
  }
  void Click(const std::string& button) {
    rt::Object* object = runtime.Find(button);
    ASSERT_NE(object, nullptr) << button;
    ASSERT_NE(object->GetComponent<rt::Button>(), nullptr) << button;
    object->GetComponent<rt::Button>()->Click();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      runtime.Step(1.0 / 60.0);
      other.runtime.Step(1.0 / 60.0);
    }
  }
  rt::Network& net() { return *rt::Network::Of(runtime); }
  Voxaria::ConnectionInitializer& initializer() { return *runtime.FindObjectOfType<Voxaria::ConnectionInitializer>(); }
  // The failure on screen: the notice's text, and that this frame's GUI drew it. Empty when none shows.
  std::string Notice() {
    int notices = 0;
    std::string text;
    for (const auto* notice : runtime.FindObjectsOfType<Voxaria::ConnectionFailureNotice>()) {
      ++notices;
      text = notice->text;
    }
    EXPECT_LE(notices, 1) << "a new failure replaces the one on screen";
    if (text.empty()) return text;
    bool drawn = false;
    for (const rt::GuiCommand& command : runtime.GetService<rt::GuiService>()->Commands())
      drawn = drawn || command.text == text;
    EXPECT_TRUE(drawn) << text;
    return text;
  }

  rt::MemoryHub hub;
  OtherDevice other;
};

TEST_F(PanelButtonsTest, HostStartsHostingAndCreatesTheNetworkObject) {
  ASSERT_FALSE(net().active());
  Click("HostButton");
  EXPECT_TRUE(net().isServer());
  EXPECT_TRUE(Logged(rt::LogLevel::Info, "Network: hosting on port 25000 for up to 8 players."));
  Frames(1);
  runtime.MakeCurrent();
  EXPECT_NE(Voxaria::Engine::VoxariaNetwork->get(), nullptr);
  EXPECT_TRUE(Logged(rt::LogLevel::Info, "VoxariaServer: Server initialized."));
  EXPECT_EQ(Notice(), "");
  EXPECT_EQ(Errors(), 0);
}

TEST_F(PanelButtonsTest, JoinJoinsTheDeviceThatHosts) {
  other.Host("");
  Click("JoinButton");
  EXPECT_TRUE(Logged(rt::LogLevel::Info, "Network: connecting to 127.0.0.1:25000."));
  Frames(5);
  EXPECT_TRUE(net().isClient());
  EXPECT_TRUE(Logged(rt::LogLevel::Info, "Network: joined the game as player 1."));
  EXPECT_EQ(Notice(), "");
  EXPECT_EQ(Errors(), 0);
}

TEST_F(PanelButtonsTest, AGameThatStartsClearsAnEarlierFailureFromTheScreen) {
  Click("JoinButton");
  Frames(2);
  EXPECT_EQ(Notice(), "Could not join 127.0.0.1:25000: the connection failed");
  other.Host("");
  Click("JoinButton");
  Frames(5);
  ASSERT_TRUE(net().isClient());
  EXPECT_EQ(Notice(), "");
}

struct FailureCase {
  std::string what;
  std::function<void(PanelButtonsTest&)> before;  // sets the stage; may press buttons
  std::string button;
  std::string logged;  // the network layer's error line
  std::string shown;
};

class PanelButtonFailures : public PanelButtonsTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PanelButtonFailures, AreLoggedAndShown) {
  const FailureCase& c = GetParam();
  if (c.before) c.before(*this);
  Click(c.button);
  Frames(5);
  EXPECT_TRUE(Logged(rt::LogLevel::Error, c.logged)) << c.logged;
  EXPECT_EQ(Notice(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PanelButtonFailures,
    ::testing::Values(
        FailureCase{"NobodyHosts", nullptr, "JoinButton",
                    "Network: cannot join: the host did not answer or closed the connection.",
                    "Could not join 127.0.0.1:25000: the connection failed"},
        FailureCase{"WrongPassword", [](PanelButtonsTest& t) { t.other.Host("secret"); }, "JoinButton",
                    "Network: the host refused to admit this device: wrong password.",
                    "Could not join 127.0.0.1:25000: wrong password"},
        FailureCase{"PortTaken", [](PanelButtonsTest& t) { t.other.Host(""); }, "HostButton",
                    "Network: cannot host on port 25000: port 25000 is not free.",
                    "Could not host on port 25000: cannot host"},
        FailureCase{"BadPort", [](PanelButtonsTest& t) { t.initializer().Port = 0; }, "HostButton",
                    "Network: cannot host on port 0 for 8 connections: the port must be 1-65535 and the limit not "
                    "negative.",
                    "Could not host on port 0: bad settings"},
        // The layer refuses a second game without an event; the press still gets its answer on screen, and
        // it replaces the earlier failure there.
        FailureCase{"HostWhileJoined",
                    [](PanelButtonsTest& t) {
                      t.other.Host("");
                      t.Click("JoinButton");
                      t.Frames(5);
                    },
                    "HostButton", "Network: cannot host: this device is already hosting or connected to a game.",
                    "Could not host on port 25000: already hosting or connected"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.what; });

}  // namespace
