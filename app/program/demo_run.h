#pragma once
#include "app/program/options.h"

// The demonstrations (--demo timers|audio): the framework at work without the app's screens.
namespace program {

int RunDemo(const Options& options);

}  // namespace program
