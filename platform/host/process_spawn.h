#pragma once
#include <chrono>
#include <string>
#include <vector>

namespace host {

// Starts a helper program (looked up on PATH) with exactly these arguments, without a shell,
// and returns at once. The child gets /dev/null as input, none of our other descriptors, an
// empty signal mask and default signal handling. A small thread reaps it when it exits, so no
// zombie is left; its exit status is not reported. Returns 0, or the errno value of the failed
// start (ENOENT when the program is not installed). With `discardOutput` the child's standard
// output goes to /dev/null too (for helpers that print what nobody reads).
int SpawnDetached(const std::vector<std::string>& argv, bool discardOutput = false);

// Waits until every child started by SpawnDetached has been reaped, or `timeout` has passed;
// true when none is left. For orderly shutdown and tests.
bool WaitForSpawned(std::chrono::milliseconds timeout);

}  // namespace host
