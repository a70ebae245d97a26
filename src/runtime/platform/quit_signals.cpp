#include "runtime/platform/quit_signals.h"

#include <signal.h>

namespace rt::platform {

namespace {

volatile sig_atomic_t quitSignal = 0;

// Only async-signal-safe calls: a flag the first time; the default action (the end) the second time.
void OnQuitSignal(int signalNumber) {
  if (quitSignal != 0) {
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
    return;
  }
  quitSignal = signalNumber;
}

void Install(int signalNumber) {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted system calls resume: the frame loop sees the flag at its next frame.
  action.sa_flags = SA_RESTART;
  ::sigaction(signalNumber, &action, nullptr);
}

}  // namespace

void InstallQuitSignals() {
  Install(SIGTERM);
  Install(SIGINT);
}

int QuitSignalReceived() { return quitSignal; }

}  // namespace rt::platform
