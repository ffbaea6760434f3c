#pragma once
#include "app/program/options.h"

// The app as a program: sets up the host and its services from the options, shows the splash
// scene, runs frames in a window or headless, plays the script if one is given, and quits
// (the preferences are saved). Returns the exit status: 0, or 1 when a script step or a
// file write failed.
namespace program {

int RunApp(const Options& options);

}  // namespace program
