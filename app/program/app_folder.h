#pragma once

namespace program {

// The app's folder name: its data under <prefix>/share, and its config, cache and state under
// the user's folders (handed to the host at start-up).
inline constexpr char kAppFolder[] = "xray-scanner";

}  // namespace program
