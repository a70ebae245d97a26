// The voxaria program: reads the command line, registers the game's components and runs frames.
#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "app/desktop.h"
#include "app/game_components.h"
#include "runtime/input/input_service.h"
#include "runtime/input/scripted_input.h"
#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"
#include "runtime/net/enet_transport.h"
#include "runtime/net/network.h"

int main(int argc, char** argv) {
  std::string error;
  const std::optional<CommandLine> cl = ParseCommandLine(argc, argv, error);
  if (!cl) {
    std::fprintf(stderr, "voxaria: %s\n", error.c_str());
    std::fprintf(stderr,
                 "usage: voxaria [--scene N] [--data-dir DIR] [--headless] [--frames N] [--dt SECONDS]\n"
                 "               [--screenshot FILE] [--input-script FILE] [--set Object/Component.field=value]...\n");
    return 2;
  }
  RegisterGameComponents();

  rt::RuntimeConfig config;
  config.dataDir = cl->dataDir;
  config.fixedFrameSeconds = cl->dt;
  config.fieldOverrides = cl->overrides;
  // Before the runtime, so that the window and its GL context outlive the services that draw into them.
  std::unique_ptr<Desktop> desktop;
  rt::Runtime runtime(config);
  // Multiplayer over UDP; the scene decides whether this copy hosts, joins or plays alone.
  runtime.AddService(std::make_unique<rt::Network>(runtime, rt::EnetTransportFactory()));
  if (!cl->inputScript.empty()) {
    std::unique_ptr<rt::ScriptedInput> script = rt::ScriptedInput::FromFile(cl->inputScript);
    if (!script) return 2;  // FromFile has said why
    runtime.GetService<rt::InputService>()->SetBackend(std::move(script));
  }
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
  if (!runtime.LoadSceneNow(cl->scene)) return 1;

  for (long long frame = 0; !runtime.quitRequested() && (!cl->frames || frame < *cl->frames); ++frame) {
    // Only the frame that will be the last is read back, unless the run's length is unknown.
    if (screenshot && (!cl->frames || frame + 1 == *cl->frames)) desktop->KeepFrames(true);
    runtime.Step();
  }
  if (screenshot && !desktop->SaveScreenshot(cl->screenshot)) return 1;
  return 0;
}
