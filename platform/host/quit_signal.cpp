/*
 * Records SIGINT or SIGTERM in an atomic flag that QuitSignal polls and ClearQuitSignal resets.
 * The handler only stores the number, since little else is permitted inside a signal handler.
 */
#include "platform/host/quit_signal.h"

#include <atomic>
#include <csignal>

namespace host {
namespace {

std::atomic<int> signalled{0};
static_assert(std::atomic<int>::is_always_lock_free, "read and written from a signal handler");
bool installed = false;

extern "C" void OnQuitSignal(int number) { signalled.store(number, std::memory_order_relaxed); }

void Arm() {
  struct sigaction action {};
  action.sa_handler = &OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_RESTART;  // one request; the next signal is the default
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

void InstallQuitSignals() {
  installed = true;
  Arm();
}

int QuitSignal() { return signalled.load(std::memory_order_relaxed); }

void ClearQuitSignal() {
  signalled.store(0, std::memory_order_relaxed);
  // SA_RESETHAND removes a handler once it has run, so catching another signal needs a new
  // sigaction.
  if (installed) Arm();
}

}  // namespace host
