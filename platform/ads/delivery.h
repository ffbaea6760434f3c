#pragma once
#include <functional>

namespace ads {

// Hands `event` to the main thread after the settings' latency of real time, as a network
// would: the wait happens on the networks' own thread, and the event then runs at the start of
// a frame (host::MainThreadQueue). Main thread only. An event still waiting when the host is
// reset for a test is dropped.
void Deliver(std::function<void()> event);

// Blocks until no event is waiting on the networks' thread (every one is in the main-thread
// queue). For the tests that check the thread hand-over.
void WaitUntilHandedOver();

}  // namespace ads
