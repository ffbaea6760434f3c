#include "platform/host/user_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/host/log.h"
#include "platform/host/regular_file.h"

namespace host {
namespace fs = std::filesystem;
namespace {

// A user-dirs.dirs file holds a dozen short lines.
constexpr std::size_t kMaxUserDirsBytes = 64u << 10;

// An empty function, an unset variable and an empty value all come back as null, so callers need
// one test. The pointer still belongs to whatever `env` reads from.
const char* NonEmpty(const EnvLookup& env, const char* name) {
  const char* v = env ? env(name) : nullptr;
  return v && *v ? v : nullptr;
}

// An absolute folder named by an environment variable; relative values are ignored by the XDG
// rules (they would follow the working folder).
std::optional<fs::path> AbsoluteEnv(const EnvLookup& env, const char* name) {
  const char* v = NonEmpty(env, name);
  if (!v || v[0] != '/') return std::nullopt;
  return fs::path(v);
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The quoted value of one line, escapes undone; nullopt when the line is not well formed.
std::optional<std::string> Unquote(std::string_view v) {
  if (v.size() < 2 || v.front() != '"') return std::nullopt;
  std::string out;
  for (std::size_t i = 1; i < v.size(); ++i) {
    const char c = v[i];
    if (c == '\\') {
      if (++i >= v.size()) return std::nullopt;
      // A backslash makes the next character literal, whatever it is: \" adds a quote and \n adds
      // the letter n.
      out.push_back(v[i]);
    } else if (c == '"') {
      // Only blanks may follow the closing quote; a trailing comment makes the whole line
      // malformed.
      if (!Trim(v.substr(i + 1)).empty()) return std::nullopt;
      return out;
    } else {
      out.push_back(c);
    }
  }
  return std::nullopt;  // no closing quote
}

std::string& AppFolderNameValue() {
  static std::string name;
  return name;
}

}  // namespace

bool SetAppFolderName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
    return false;
  }
  AppFolderNameValue() = std::string(name);
  return true;
}

const std::string& AppFolderName() { return AppFolderNameValue(); }

EnvLookup ProcessEnvironment() {
  return [](const char* name) -> const char* { return std::getenv(name); };
}

std::optional<fs::path> UserDirFromText(std::string_view text, std::string_view key, const fs::path& home) {
  std::optional<fs::path> found;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    // The test for npos is needed to end the loop: npos + 1 wraps to 0, and substr(0) would hand
    // back the same last line again.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    const auto eq = line.find('=');
    if (eq == std::string_view::npos || Trim(line.substr(0, eq)) != key) continue;
    const std::optional<std::string> value = Unquote(Trim(line.substr(eq + 1)));
    if (!value || value->empty()) continue;
    constexpr std::string_view kHome = "$HOME";
    // The name must end there or be followed by '/', so "$HOMEX/a" is not expanded; it starts with
    // neither form and is ignored.
    if (value->compare(0, kHome.size(), kHome) == 0 &&
        (value->size() == kHome.size() || (*value)[kHome.size()] == '/')) {
      if (home.empty()) continue;
      const std::string rest = value->substr(kHome.size());
      fs::path p = home;
      // Leading slashes are dropped because appending an absolute path with /= replaces the left
      // side. With home "/h", "$HOME//Pics" gives "/h/Pics" and plain "$HOME" gives "/h".
      const auto firstChar = rest.find_first_not_of('/');
      if (firstChar != std::string::npos) p /= rest.substr(firstChar);
      found = p;
    } else if ((*value)[0] == '/') {
      found = fs::path(*value);
    }
    // Anything else is relative: ignored, an earlier line (if any) still counts.
  }
  return found;
}

fs::path HomeFolder(const EnvLookup& env) {
  if (const auto home = AbsoluteEnv(env, "HOME")) return *home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* result = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
      result->pw_dir && result->pw_dir[0] == '/') {
    // pw_dir points into `buffer`, so it is copied into the returned path before the buffer goes
    // away. A lookup can also succeed with a null `result`, meaning the user has no entry.
    return result->pw_dir;
  }
  return {};
}

fs::path PicturesFolder(const EnvLookup& env) {
  const fs::path home = HomeFolder(env);
  fs::path config;
  if (const auto c = AbsoluteEnv(env, "XDG_CONFIG_HOME")) config = *c;
  else if (!home.empty()) config = home / ".config";
  if (!config.empty()) {
    // The user's own settings file: often a link into a folder of dotfiles, so a link is
    // followed; but only to a regular file of a sane size (a FIFO would hang the start).
    const fs::path file = config / "user-dirs.dirs";
    std::string text, error;
    const ReadStatus read = ReadRegularFile(file, kMaxUserDirsBytes, text, error, FileLinks::kFollow);
    if (read == ReadStatus::kOk) {
      if (auto dir = UserDirFromText(text, "XDG_PICTURES_DIR", home)) return *dir;
    } else if (read != ReadStatus::kMissing) {
      Log(file.string() + " is not used (" + error + ")");
    }
  }
  if (home.empty()) return {};
  return home / "Pictures";
}

fs::path AppCacheFolder(const EnvLookup& env) {
  const std::string& app = AppFolderName();
  if (app.empty()) return {};
  if (const auto c = AbsoluteEnv(env, "XDG_CACHE_HOME")) return *c / app;
  const fs::path home = HomeFolder(env);
  if (home.empty()) return {};
  return home / ".cache" / app;
}

}  // namespace host
