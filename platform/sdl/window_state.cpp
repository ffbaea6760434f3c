/*
 * Keeps a window's place, size and maximised flag in a small JSON file between runs. Loading goes
 * through a bounded read, a parse that throws nothing and a range check of each number; a failure
 * at any stage gives no state at all, not a partly filled one. Saving turns the state into text,
 * makes the folder and hands the bytes to an atomic write. The path is worked out separately from
 * the environment, and an empty path makes both loading and saving do nothing.
 */
#include "platform/sdl/window_state.h"

#include <cerrno>
#include <cstring>
#include <span>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/host/atomic_file.h"
#include "platform/host/log.h"

namespace sdl {
namespace {

// The file holds five numbers; anything larger is not ours.
constexpr std::size_t kMaxBytes = 4096;
// Window systems place windows within a few screens of the origin.
constexpr int kMaxCoordinate = 1 << 16;

// Writes `out` only on success. A number with a fraction part such as 3.0 is refused, since JSON
// reads it as floating point.
bool ReadInt(const nlohmann::json& j, const char* key, int lo, int hi, int& out, std::string& error) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) {
    error = std::string("no whole number \"") + key + "\"";
    return false;
  }
  // Read wide and range-checked before narrowing: 4294967297 cast straight to int would come out
  // as 1 and pass.
  const auto v = it->get<long long>();
  if (v < lo || v > hi) {
    error = std::string("\"") + key + "\" out of range";
    return false;
  }
  out = static_cast<int>(v);
  return true;
}

// The whole of a regular file of at most kMaxBytes, never following a link, never blocking on a
// FIFO. False with `error` set; `missing` tells an absent file from a bad one.
bool ReadSmallFile(const std::filesystem::path& path, std::string& text, std::string& error, bool& missing) {
  missing = false;
  // O_NONBLOCK lets the open of a FIFO return without a writer, so that the file type check below
  // gets to refuse it. O_NOFOLLOW concerns only the last part of the path; linked folders above it
  // still work.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    // ENOTDIR means something above the file is not a folder, so the file cannot exist either.
    missing = errno == ENOENT || errno == ENOTDIR;
    error = std::strerror(errno);
    return false;
  }
  struct stat st {};
  // Asks the open descriptor, not the path, so the file checked is the very one read even if the
  // path is replaced meanwhile.
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok) error = std::strerror(errno);
  else if (!S_ISREG(st.st_mode)) ok = false, error = "not a regular file";
  else if (static_cast<std::size_t>(st.st_size) > kMaxBytes) ok = false, error = "too large";
  if (ok) {
    // Room for one byte past the limit tells a full file from one too long: 4096 bytes read is
    // accepted, 4097 is not.
    text.resize(kMaxBytes + 1);
    std::size_t got = 0;
    while (got < text.size()) {
      const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      // An interrupted read is tried again; a short one just adds to `got`, and 0 marks the end of
      // the file.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n < 0) ok = false, error = std::strerror(errno);
        break;
      }
      got += static_cast<std::size_t>(n);
    }
    if (ok && got > kMaxBytes) ok = false, error = "too large";  // it grew while read
    text.resize(got);
  }
  ::close(fd);
  return ok;
}

}  // namespace

std::filesystem::path WindowStatePath(const host::EnvLookup& env) {
  const std::string& app = host::AppFolderName();
  if (app.empty()) return {};
  const char* state = env("XDG_STATE_HOME");
  std::filesystem::path base;
  // A relative value is treated as if the variable were unset, so the file never depends on the
  // working folder.
  if (state && std::filesystem::path(state).is_absolute()) {
    base = state;
  } else {
    const std::filesystem::path home = host::HomeFolder(env);
    if (home.empty()) return {};
    base = home / ".local" / "state";
  }
  return base / app / "window.json";
}

std::string WindowStateText(const WindowState& s) {
  // The ordered type writes the keys in the order given here; the plain json type would sort them.
  const nlohmann::ordered_json j = {
      {"x", s.x}, {"y", s.y}, {"width", s.width}, {"height", s.height}, {"maximised", s.maximised}};
  return j.dump(2) + "\n";
}

std::optional<WindowState> ParseWindowState(const std::string& text, std::string& error) {
  // The last argument turns exceptions off: malformed text comes back as a discarded value.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  WindowState s;
  // The chain stops at the first bad key, so `error` names that one. Positions may be negative,
  // but a size is at least 1.
  if (!ReadInt(j, "x", -kMaxCoordinate, kMaxCoordinate, s.x, error) ||
      !ReadInt(j, "y", -kMaxCoordinate, kMaxCoordinate, s.y, error) ||
      !ReadInt(j, "width", 1, kMaxCoordinate, s.width, error) ||
      !ReadInt(j, "height", 1, kMaxCoordinate, s.height, error))
    return std::nullopt;
  const auto m = j.find("maximised");
  if (m == j.end() || !m->is_boolean()) {
    error = "no boolean \"maximised\"";
    return std::nullopt;
  }
  s.maximised = m->get<bool>();
  return s;
}

std::optional<WindowState> LoadWindowState(const std::filesystem::path& path) {
  if (path.empty()) return std::nullopt;
  std::string text, error;
  bool missing = false;
  if (!ReadSmallFile(path, text, error, missing)) {
    // An absent file is the normal first run and stays out of the log.
    if (!missing) host::Log("window state " + path.string() + " ignored: " + error);
    return std::nullopt;
  }
  auto state = ParseWindowState(text, error);
  if (!state) host::Log("window state " + path.string() + " ignored: " + error);
  return state;
}

bool SaveWindowState(const std::filesystem::path& path, const WindowState& state) {
  if (path.empty()) return false;
  std::error_code ec;
  // A folder that already exists is not an error here.
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) {
    host::Log("window state not saved: " + path.parent_path().string() + ": " + ec.message());
    return false;
  }
  const std::string text = WindowStateText(state);
  std::string error;
  if (!host::WriteFileAtomically(path.string(),
                                 std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), &error)) {
    host::Log("window state not saved: " + error);
    return false;
  }
  return true;
}

}  // namespace sdl
