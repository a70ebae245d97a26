// The voxaria program: reads the command line, registers the game's components and runs frames.
#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "app/desktop.h"
#include "app/game_components.h"
#include "core/engine.h"
#include "runtime/ads/stand_in_ads.h"
#include "runtime/files/files.h"
#include "runtime/input/input_service.h"
#include "runtime/input/scripted_input.h"
#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"
#include "runtime/net/enet_transport.h"
#include "runtime/net/network.h"
#include "runtime/platform/quit_signals.h"
#include "runtime/platform/window.h"
#include "runtime/scene/asset_store.h"
#include "runtime/web/links.h"

namespace {

constexpr int kBadCommandLine = 2;

int CommandLineError(const std::string& error) {
  std::fprintf(stderr, "voxaria: %s\n", error.c_str());
  std::fprintf(stderr,
               "usage: voxaria [--scene N] [--data-dir DIR] [--headless] [--frames N] [--dt SECONDS]\n"
               "               [--screenshot FILE] [--input-script FILE] [--set Object/Component.field=value]...\n");
  return kBadCommandLine;
}

// Every --set must apply to some scene of the game: a typo would otherwise play a whole session with the
// default it meant to change.
bool CheckOverrides(rt::Runtime& runtime, const std::vector<std::string>& overrides) {
  for (const std::string& override : overrides) {
    std::string error;
    if (runtime.assets().CheckOverride(override, error)) continue;
    CommandLineError("--set " + override + ": " + error);
    return false;
  }
  return true;
}

// A session whose worlds and preferences can never be saved is not worth starting.
bool CheckDataFolder(const rt::Runtime& runtime, bool windowed) {
  std::string error;
  if (rt::files::CheckFolderWritable(runtime.persistentDataPath(), &error)) return true;
  const std::string text = "the data folder cannot be used: " + error + " (--data-dir picks another)";
  rt::Log::Error(text);
  if (windowed) rt::platform::ShowErrorBox(text);
  return false;
}

// Quitting keeps the play since the last autosave: the world in play is saved at once on the way out.
// Nothing is written where saving is off (a joined client, or a world set not to save).
void SaveWorldOnQuit() {
  if (!Voxaria::Engine::EngineInstance->get() || !Voxaria::Engine::Initialized) return;
  if (!Voxaria::Engine::SaveVoxelData) return;
  Voxaria::Engine::SaveWorldInstant();
}

}  // namespace

int main(int argc, char** argv) {
  rt::platform::InstallQuitSignals();
  std::string error;
  const std::optional<CommandLine> cl = ParseCommandLine(argc, argv, error);
  if (!cl) return CommandLineError(error);
  RegisterGameComponents();

  rt::RuntimeConfig config;
  config.dataDir = cl->dataDir;
  config.fixedFrameSeconds = cl->dt;
  // A fixed step is for reproducible runs: background work then lands in the frame it was handed over in.
  config.finishJobsEachFrame = cl->dt.has_value();
  config.fieldOverrides = cl->overrides;
  // Before the runtime, so that the window and its GL context outlive the services that draw into them.
  std::unique_ptr<Desktop> desktop;
  rt::Runtime runtime(config);
  if (!CheckOverrides(runtime, cl->overrides)) return kBadCommandLine;
  // Multiplayer over UDP; the scene decides whether this copy hosts, joins or plays alone.
  runtime.AddService(std::make_unique<rt::Network>(runtime, rt::EnetTransportFactory()));
  // Advertisements of our own, loading as VOXARIA_ADS says.
  runtime.GetService<rt::AdsService>()->SetBackend(rt::StandInAds::FromEnvironment(runtime));
  if (!cl->inputScript.empty()) {
    std::unique_ptr<rt::ScriptedInput> script = rt::ScriptedInput::FromFile(cl->inputScript);
    if (!script) return kBadCommandLine;  // FromFile has said why
    runtime.GetService<rt::InputService>()->SetBackend(std::move(script));
  }
  if (!CheckDataFolder(runtime, !cl->headless)) return 1;
  // Headless runs draw only when a picture is asked for, and then offscreen: no display is needed.
  const bool screenshot = !cl->screenshot.empty();
  if (!cl->headless || screenshot) {
    desktop = Desktop::Open(runtime, Desktop::Options{cl->headless, !cl->headless && cl->inputScript.empty()});
    if (!desktop) {
      rt::Log::Error(cl->headless ? "cannot draw offscreen: no screenshot can be taken"
                                  : "cannot open the window (--headless runs without one)");
      return 1;
    }
  }
  // Links open in the system's browser only for a player at a window; headless runs log them.
  if (!cl->headless) runtime.GetService<rt::LinkService>()->SetBackend(std::make_unique<rt::SystemLinks>());
  if (!runtime.LoadSceneNow(cl->scene)) return 1;

  const auto quitting = [&] { return runtime.quitRequested() || rt::platform::QuitSignalReceived() != 0; };
  for (long long frame = 0; !quitting() && (!cl->frames || frame < *cl->frames); ++frame) {
    // Only the frame that will be the last is read back, unless the run's length is unknown.
    if (screenshot && (!cl->frames || frame + 1 == *cl->frames)) desktop->KeepFrames(true);
    runtime.Step();
  }
  if (quitting()) SaveWorldOnQuit();
  if (screenshot && !desktop->SaveScreenshot(cl->screenshot)) return 1;
  return 0;
}
