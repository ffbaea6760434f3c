#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "platform/host/user_dirs.h"

namespace sdl {

// Where the window was and how large, kept between runs. Sizes and positions are the window
// system's points of the window in its normal (not maximised, not full-screen) state.
struct WindowState {
  int x = 0, y = 0, width = 0, height = 0;
  bool maximised = false;
  bool operator==(const WindowState&) const = default;
};

// $XDG_STATE_HOME/<app folder>/window.json when that is absolute, else
// ~/.local/state/<app folder>/window.json (host::AppFolderName). Empty when no home folder can
// be found or no app folder name is set.
std::filesystem::path WindowStatePath(const host::EnvLookup& env = host::ProcessEnvironment());

// The text of the file, and back. Parsing gives none, with the reason in `error`, for anything
// but an object with sensible integers "x", "y", "width", "height" and a boolean "maximised".
std::string WindowStateText(const WindowState& state);
std::optional<WindowState> ParseWindowState(const std::string& text, std::string& error);

// The state in `path`: none when the file is absent, and none with a log line when it is not a
// regular file, is too large or does not parse (the window then opens at its default place).
std::optional<WindowState> LoadWindowState(const std::filesystem::path& path);
// Writes the file atomically, making its folder; false with a log line on failure.
bool SaveWindowState(const std::filesystem::path& path, const WindowState& state);

}  // namespace sdl
