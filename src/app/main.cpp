// The voxaria program: reads the command line, registers the game's components and runs frames.
#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "core/game_components.h"
#include "runtime/input/input_service.h"
#include "runtime/input/scripted_input.h"
#include "runtime/log/log.h"
#include "runtime/loop/runtime.h"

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
  rt::Runtime runtime(config);
  if (!cl->headless) rt::Log::Warning("No window yet: running headless.");
  if (!cl->inputScript.empty()) {
    std::unique_ptr<rt::ScriptedInput> script = rt::ScriptedInput::FromFile(cl->inputScript);
    if (!script) return 2;  // FromFile has said why
    runtime.GetService<rt::InputService>()->SetBackend(std::move(script));
  }
  if (!runtime.LoadSceneNow(cl->scene)) return 1;

  for (long long frame = 0; !runtime.quitRequested() && (!cl->frames || frame < *cl->frames); ++frame) runtime.Step();
  return 0;
}
