#include "platform/host/json_pref_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/host/log.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kFileName = "prefs.json";

std::string ErrorText(int error) { return std::strerror(error); }

// Keys are logged as JSON text: quoted, escaped, and never able to break the log line.
std::string Quoted(std::string_view text) {
  return json(std::string(text)).dump(-1, ' ', true, json::error_handler_t::replace);
}

bool IsValidUtf8(std::string_view text) {
  try {
    (void)json(std::string(text)).dump();
    return true;
  } catch (const json::type_error&) {
    return false;
  }
}

const char* NonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

fs::path HomeFolder() {
  if (const char* home = NonEmptyEnv("HOME"); home && fs::path(home).is_absolute()) return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE) {
    buffer.resize(buffer.size() * 2);
  }
  if (found && found->pw_dir && fs::path(found->pw_dir).is_absolute()) return found->pw_dir;
  return {};
}

// Drops a trailing separator so that parent_path() walks up one folder at a time.
fs::path Tidy(fs::path folder) {
  folder = folder.lexically_normal();
  if (folder.has_relative_path() && folder.filename().empty()) folder = folder.parent_path();
  return folder;
}

bool IsFolder(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes `folder` and its missing parents, private to the user. Existing folders are left as
// they are.
bool MakeFolders(const fs::path& folder, std::string& error) {
  if (::mkdir(folder.c_str(), 0700) == 0) return true;
  int e = errno;
  if (e == EEXIST) {
    if (IsFolder(folder)) return true;
    error = folder.string() + " exists and is not a folder";
    return false;
  }
  fs::path parent = folder.parent_path();
  if (e == ENOENT && !parent.empty() && parent != folder) {
    if (!MakeFolders(parent, error)) return false;
    if (::mkdir(folder.c_str(), 0700) == 0 || (errno == EEXIST && IsFolder(folder))) return true;
    e = errno;
  }
  error = folder.string() + ": " + ErrorText(e);
  return false;
}

std::string UtcStamp(std::chrono::system_clock::time_point at) {
  std::time_t t = std::chrono::system_clock::to_time_t(at);
  std::tm fields{};
  char text[32] = "unknown-time";
  if (gmtime_r(&t, &fields)) std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &fields);
  return text;
}

// Renames without ever replacing an existing file. Returns 0 or an errno value.
int RenameNoReplace(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  int e = errno;
  if (e != EINVAL && e != ENOSYS) return e;
  // The file system cannot rename without replacing: check first (a narrow race, same folder).
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

enum class ReadResult { kOk, kMissing, kFailed };

// Reads a whole regular file; a FIFO or folder in its place is a failure, not a hang.
ReadResult ReadFile(const fs::path& path, std::string& text, std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return ReadResult::kMissing;
    error = ErrorText(errno);
    return ReadResult::kFailed;
  }
  ReadResult result = ReadResult::kOk;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = ErrorText(errno);
    result = ReadResult::kFailed;
  } else if (!S_ISREG(st.st_mode)) {
    error = "not a regular file";
    result = ReadResult::kFailed;
  } else {
    char buffer[16384];
    for (;;) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        error = ErrorText(errno);
        result = ReadResult::kFailed;
        break;
      }
      text.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  return result;
}

}  // namespace

fs::path DefaultPrefsFolder() {
  if (const char* dir = NonEmptyEnv("XRAY_PREFS_DIR")) return dir;
  // A relative XDG_CONFIG_HOME is invalid by the XDG rules and would follow the working folder.
  if (const char* config = NonEmptyEnv("XDG_CONFIG_HOME"); config && fs::path(config).is_absolute()) {
    return fs::path(config) / "xray-scanner";
  }
  fs::path home = HomeFolder();
  if (home.empty()) return {};
  return home / ".config" / "xray-scanner";
}

JsonFilePrefStore::JsonFilePrefStore(fs::path folder, Now now)
    : folder_(Tidy(std::move(folder))), file_(folder_ / kFileName), now_(std::move(now)) {
  Load();
}

void JsonFilePrefStore::Load() {
  if (folder_.empty()) return;
  std::string text, error;
  switch (ReadFile(file_, text, error)) {
    case ReadResult::kMissing:
      return;
    case ReadResult::kFailed:
      KeepAside("could not be read (" + error + ")");
      return;
    case ReadResult::kOk:
      break;
  }
  json parsed;
  try {
    parsed = json::parse(text);
  } catch (const json::parse_error& e) {
    KeepAside(std::string("is corrupt (") + e.what() + ")");
    return;
  }
  if (!parsed.is_object()) {
    KeepAside("is not a JSON object");
    return;
  }
  values_ = std::move(parsed);
}

void JsonFilePrefStore::KeepAside(const std::string& problem) {
  const std::string base = file_.string() + ".corrupt-" + UtcStamp(now_ ? now_() : std::chrono::system_clock::now());
  int error = EEXIST;
  for (int n = 0; n < 1000 && error == EEXIST; ++n) {
    fs::path aside = n == 0 ? base : base + "-" + std::to_string(n);
    error = RenameNoReplace(file_, aside);
    if (error == 0) {
      Log("Preferences file " + file_.string() + " " + problem + "; kept aside as " + aside.string() +
          ", starting with defaults");
      return;
    }
  }
  saveBlocked_ = true;
  Log("Preferences file " + file_.string() + " " + problem + " and could not be kept aside (" +
      ErrorText(error) + "); starting with defaults, changes will not be saved");
}

bool JsonFilePrefStore::AcceptKey(std::string_view key) const {
  if (IsValidUtf8(key)) return true;
  Log("Preference not set, the key is not valid UTF-8: " + Quoted(key));
  return false;
}

int JsonFilePrefStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (it->is_number_unsigned()) {
    auto value = it->get<std::uint64_t>();
    return value <= static_cast<std::uint64_t>(INT_MAX) ? static_cast<int>(value) : defaultValue;
  }
  if (it->is_number_integer()) {
    auto value = it->get<std::int64_t>();
    return value >= INT_MIN && value <= INT_MAX ? static_cast<int>(value) : defaultValue;
  }
  return defaultValue;
}

std::string JsonFilePrefStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end() || !it->is_string()) return std::string(defaultValue);
  return it->get<std::string>();
}

void JsonFilePrefStore::SetInt(std::string_view key, int value) {
  if (AcceptKey(key)) values_[std::string(key)] = value;
}

void JsonFilePrefStore::SetString(std::string_view key, std::string_view value) {
  if (!AcceptKey(key)) return;
  if (!IsValidUtf8(value)) {
    Log("Preference not set, the value is not valid UTF-8: " + Quoted(key));
    return;
  }
  values_[std::string(key)] = std::string(value);
}

bool JsonFilePrefStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void JsonFilePrefStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

void JsonFilePrefStore::DeleteAll() { values_ = json::object(); }

bool JsonFilePrefStore::Save() {
  if (saveBlocked_) {
    Log("Preferences not saved: the unreadable file " + file_.string() + " could not be kept aside");
    return false;
  }
  if (folder_.empty()) {
    Log("Preferences not saved: no preferences folder (HOME is not known)");
    return false;
  }
  std::string error;
  if (!MakeFolders(folder_, error)) {
    Log("Preferences not saved, the folder could not be made: " + error);
    return false;
  }
  // The serializer formats numbers itself, never through the C or C++ locale.
  std::string text;
  try {
    text = values_.dump(2) + "\n";
  } catch (const json::exception& e) {
    Log(std::string("Preferences not saved, they could not be written as JSON: ") + e.what());
    return false;
  }

  // mkostemp creates the file with O_CREAT | O_EXCL, mode 0600, under a fresh unique name.
  std::string temp = (folder_ / (std::string(kFileName) + ".tmp-XXXXXX")).string();
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    Log("Preferences not saved, no temporary file could be made in " + folder_.string() + ": " +
        ErrorText(errno));
    return false;
  }
  const char* step = nullptr;
  int failure = 0;
  if (!WriteAll(fd, text)) {
    step = "writing";
  } else if (::fsync(fd) != 0) {
    step = "syncing";
  }
  if (step) failure = errno;
  // close() can report a failed delayed write, so its result counts too.
  if (::close(fd) != 0 && !step) {
    step = "closing";
    failure = errno;
  }
  if (!step && ::rename(temp.c_str(), file_.c_str()) != 0) {
    step = "renaming";
    failure = errno;
  }
  if (step) {
    ::unlink(temp.c_str());
    Log("Preferences not saved, " + std::string(step) + " " + temp + " failed: " + ErrorText(failure) +
        "; " + file_.string() + " is unchanged");
    return false;
  }
  // The rename is only durable once the folder entry is on disk.
  int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || ::fsync(dir) != 0) {
    Log("Preferences written to " + file_.string() + " but the folder could not be synced: " + ErrorText(errno));
    if (dir >= 0) ::close(dir);
    return false;
  }
  ::close(dir);
  return true;
}

}  // namespace host
