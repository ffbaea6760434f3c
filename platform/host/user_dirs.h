#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// Reads an environment variable; null when unset. Tests pass their own.
using EnvLookup = std::function<const char*(const char*)>;
EnvLookup ProcessEnvironment();

// The value of `key` (such as "XDG_PICTURES_DIR") in the text of a user-dirs.dirs file: lines
// KEY="value" where the value is "$HOME/..." (expanded with `home`) or an absolute path, with
// backslash escapes; '#' starts a comment line; the last line for a key wins. Empty, relative
// or malformed values count as absent, as the XDG rules say.
std::optional<std::filesystem::path> UserDirFromText(std::string_view text, std::string_view key,
                                                     const std::filesystem::path& home);

// The user's home folder: $HOME when absolute, else the password database. Empty if none.
std::filesystem::path HomeFolder(const EnvLookup& env = ProcessEnvironment());

// The user's Pictures folder: XDG_PICTURES_DIR of $XDG_CONFIG_HOME/user-dirs.dirs (else
// ~/.config/user-dirs.dirs), else ~/Pictures. Empty when no home folder can be found.
std::filesystem::path PicturesFolder(const EnvLookup& env = ProcessEnvironment());

// The name of the app's own folder under the user's config, cache and state folders, handed in
// by the program at start-up before anything reads it. A single path component: an empty name,
// "." or "..", or one holding '/' or a NUL is refused (false) and the name is kept. Until one is
// set no app folder is known, and the folders below are empty. Kept across test resets: it is
// the program's identity, not state.
bool SetAppFolderName(std::string_view name);
const std::string& AppFolderName();

// The app's cache folder: $XDG_CACHE_HOME/<app folder> when that is absolute, else
// ~/.cache/<app folder>. Not created here. Empty when no home folder can be found or no app
// folder name is set.
std::filesystem::path AppCacheFolder(const EnvLookup& env = ProcessEnvironment());

}  // namespace host
