#include "app/start/StopSignal.h"

#include <signal.h>

#include <csignal>

namespace bm {
namespace {

volatile std::sig_atomic_t received = 0;

void OnSignal(int signal) { received = signal; }

void Catch(int signal) {
  struct sigaction now {};
  if (sigaction(signal, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // The handler goes back to the default after one signal, so a second one ends a run that hangs.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void StopSignal::Install() {
  Catch(SIGINT);
  Catch(SIGTERM);
  // The launcher holds both back while the game loads; one sent meanwhile arrives now.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
}

bool StopSignal::Requested() { return received != 0; }

const char* StopSignal::Name() {
  if (received == SIGINT) return "SIGINT";
  return received == SIGTERM ? "SIGTERM" : "";
}

}  // namespace bm
