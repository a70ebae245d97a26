// SIGTERM and SIGINT as a request to quit, as closing the window is: the first one sets a flag that the
// frame loop reads, so the program can save the world on its way out; a second one, while that save runs
// or the program hangs, ends the program at once (the crash-safe writes leave every file whole).
#pragma once

namespace rt::platform {

// Installs the handlers; call once, before any window opens (SDL then keeps them instead of its own).
void InstallQuitSignals();

// The signal that asked to quit, or 0 while none has.
int QuitSignalReceived();

}  // namespace rt::platform
