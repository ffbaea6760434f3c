#include "platform/host/json_pref_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/host/atomic_file.h"
#include "platform/host/log.h"
#include "platform/host/prefs_text.h"
#include "platform/host/regular_file.h"
#include "platform/host/user_dirs.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kFileName = "prefs.json";

std::string ErrorText(int error) { return std::strerror(error); }

// Keys are logged as JSON text: quoted, escaped, and never able to break the log line.
std::string Quoted(std::string_view text) {
  // The replace handler substitutes a replacement character for invalid bytes instead of throwing.
  // AcceptKey depends on this, as it quotes the very keys that failed the UTF-8 test.
  return json(std::string(text)).dump(-1, ' ', true, json::error_handler_t::replace);
}

bool IsValidUtf8(std::string_view text) {
  // The JSON serializer is the validator: in its default strict mode dump() throws type_error on a
  // string that is not UTF-8.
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

// Drops a trailing separator so that parent_path() walks up one folder at a time.
fs::path Tidy(fs::path folder) {
  folder = folder.lexically_normal();
  // For "/a/b/" the last component is empty and parent_path() gives "/a/b". The root "/" has no
  // relative part and is left alone.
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
  // Tries the deepest folder first and climbs only on ENOENT. With just /h present, making /h/c/x
  // fails, the recursion makes /h/c, and the second mkdir then makes x.
  if (::mkdir(folder.c_str(), 0700) == 0) return true;
  int e = errno;
  if (e == EEXIST) {
    if (IsFolder(folder)) return true;
    error = folder.string() + " exists and is not a folder";
    return false;
  }
  fs::path parent = folder.parent_path();
  // The two parent checks end the recursion at the root or at a single relative name, where there
  // is nothing further up to make.
  if (e == ENOENT && !parent.empty() && parent != folder) {
    if (!MakeFolders(parent, error)) return false;
    // Another process may make the same folder between the two attempts, so EEXIST counts as
    // success when a folder is there.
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
  // lstat does not follow links, so even a dangling symbolic link counts as a taken name.
  if (::lstat(to.c_str(), &st) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// The variable's value when it is an absolute path. A relative one would follow the working
// folder (and is invalid by the XDG rules): it is refused with a log line.
const char* AbsoluteEnv(const char* name) {
  const char* value = NonEmptyEnv(name);
  if (!value || fs::path(value).is_absolute()) return value;
  Log(std::string(name) + " is not an absolute path, ignored: " + value);
  return nullptr;
}

}  // namespace

fs::path DefaultPrefsFolder() {
  if (const char* dir = AbsoluteEnv("XRAY_PREFS_DIR")) return dir;
  const std::string& app = AppFolderName();
  if (app.empty()) return {};
  if (const char* config = AbsoluteEnv("XDG_CONFIG_HOME")) return fs::path(config) / app;
  fs::path home = HomeFolder();
  if (home.empty()) return {};
  return home / ".config" / app;
}

// file_ is built from folder_, so folder_ must stay declared first in the class. With an empty
// folder file_ is a bare relative name, but Load and Save both return before using it.
JsonFilePrefStore::JsonFilePrefStore(fs::path folder, Now now)
    : folder_(Tidy(std::move(folder))), file_(folder_ / kFileName), now_(std::move(now)) {
  Load();
}

JsonFilePrefStore::~JsonFilePrefStore() {
  // Closing the descriptor gives up the folder lock. Nothing is saved here, so changes made since
  // the last Save are lost.
  if (lockFd_ >= 0) ::close(lockFd_);
}

void JsonFilePrefStore::TakeFolder(bool announce) {
  const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // not there yet: taken by the first save
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    if (e == EWOULDBLOCK) {
      ::close(fd);
      hold_ = Hold::kOther;
      if (announce) TellInUse(" is in use by another instance of the program");
      return;
    }
    // A file system without locks: work unguarded rather than not at all.
  }
  lockFd_ = fd;
  hold_ = Hold::kHeld;

  // No live writer is left once the lock is held: every temporary file here is a killed one's.
  const std::string prefix = AtomicFile::TemporaryPrefix(file_.string());
  const std::string oldPrefix = std::string(kFileName) + ".tmp-";  // earlier versions' names
  const int scan = ::dup(fd);
  DIR* dir = scan >= 0 ? ::fdopendir(scan) : nullptr;
  if (!dir) {
    if (scan >= 0) ::close(scan);
    return;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.rfind(prefix, 0) != 0 && name.rfind(oldPrefix, 0) != 0) continue;
    struct stat st {};
    if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
      ::unlinkat(fd, entry->d_name, 0);
    }
  }
  ::closedir(dir);
}

void JsonFilePrefStore::TellInUse(const std::string& why) {
  if (toldInUse_) return;
  toldInUse_ = true;
  Log("Preferences folder " + folder_.string() + why + "; changes made here are kept in memory only");
}

void JsonFilePrefStore::Load() {
  if (folder_.empty()) return;
  TakeFolder(true);
  std::string text, error;
  // A link planted at the name is not followed: it is kept aside like any unreadable file.
  switch (ReadRegularFile(file_, kMaxPrefsFileBytes, text, error, FileLinks::kRefuse)) {
    case ReadStatus::kMissing:
      return;
    case ReadStatus::kFailed:
      KeepAside("could not be read (" + error + ")");
      return;
    case ReadStatus::kTooLarge:
      KeepAside("is too large (" + error + "; a preference file is at most " +
                std::to_string(kMaxPrefsFileBytes >> 20) + " MiB)");
      return;
    case ReadStatus::kOk:
      break;
  }
  PrefsText reader = ReadPrefsText(text);
  if (reader.notObject) {
    KeepAside("is not a JSON object");
    return;
  }
  if (!reader.error.empty()) {
    KeepAside("is corrupt (" + reader.error + ")");
    return;
  }
  values_ = std::move(reader.values);
  if (reader.droppedCount > 0) {
    std::string names;
    for (const std::string& name : reader.droppedNames) {
      if (!names.empty()) names += ", ";
      names += Quoted(ShortenedText(name, 40));
    }
    if (reader.droppedCount > reader.droppedNames.size()) {
      names += " and " + std::to_string(reader.droppedCount - reader.droppedNames.size()) + " more";
    }
    CopyAside(text, "dropped " + std::to_string(reader.droppedCount) +
                        " values that are not an int or a string (" + names + ")");
  }
}

std::string JsonFilePrefStore::AsideBase() const {
  return file_.string() + ".corrupt-" + UtcStamp(now_ ? now_() : std::chrono::system_clock::now());
}

void JsonFilePrefStore::KeepAside(const std::string& problem) {
  if (hold_ == Hold::kOther) {
    // The folder is another instance's: its files are left as they are.
    Log("Preferences file " + file_.string() + " " + problem + "; starting with defaults");
    return;
  }
  // The stamp is taken once, so the attempts differ only in their suffix. A second bad file within
  // the same second finds the plain name taken and gets "-1".
  const std::string base = AsideBase();
  int error = EEXIST;
  // Starting from EEXIST lets the first pass run. After that only a taken name leads to another
  // try; a different error ends the loop.
  for (int n = 0; n < 1000 && error == EEXIST; ++n) {
    fs::path aside = n == 0 ? base : base + "-" + std::to_string(n);
    error = RenameNoReplace(file_, aside);
    if (error == 0) {
      Log("Preferences file " + file_.string() + " " + problem + "; kept aside as " + aside.string() +
          ", starting with defaults");
      return;
    }
  }
  // Nothing clears this flag, so every later Save of this store refuses and the bad file stays
  // where it is.
  saveBlocked_ = true;
  Log("Preferences file " + file_.string() + " " + problem + " and could not be kept aside (" +
      ErrorText(error) + "); starting with defaults, changes will not be saved");
}

void JsonFilePrefStore::CopyAside(const std::string& text, const std::string& dropped) {
  const std::string line = "Preferences file " + file_.string() + ": " + dropped;
  if (hold_ == Hold::kOther) {
    Log(line);
    return;
  }
  AtomicFile copy;
  // Writes the text already read, not a second read of the file. The original stays in place,
  // dropped values included, until a Save replaces it.
  if (copy.Open(file_.string(), 0600) && copy.Write(text.data(), text.size())) {
    const std::string base = AsideBase();
    for (int n = 0; n < 1000; ++n) {
      const std::string aside = n == 0 ? base : base + "-" + std::to_string(n);
      if (copy.CommitNew(aside)) {
        Log(line + "; the file as it was is copied aside as " + aside);
        return;
      }
      if (copy.ErrorCode() != EEXIST) break;
    }
  }
  Log(line + "; the file as it was could not be copied aside (" + copy.Error() + ")");
}

bool JsonFilePrefStore::AcceptKey(std::string_view key) const {
  if (IsValidUtf8(key)) return true;
  Log("Preference not set, the key is not valid UTF-8: " + Quoted(key));
  return false;
}

int JsonFilePrefStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  // The unsigned case comes first because is_number_integer() is also true for unsigned numbers.
  // An unsigned 2147483648 is above INT_MAX and yields the default instead of wrapping to a
  // negative int.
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
  // A stored number is not turned into text: asking for it as a string gives the default.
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

// An empty object rather than a null value, so that a Save after this still writes "{}", which
// loads as an object.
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
  // Said once: the program may save after every change.
  const auto inUse = [this] {
    TellInUse(" is in use by another instance of the program");
    return false;
  };
  if (hold_ == Hold::kOther) return inUse();
  std::string error;
  if (!MakeFolders(folder_, error)) {
    Log("Preferences not saved, the folder could not be made: " + error);
    return false;
  }
  if (hold_ == Hold::kNotYet) {
    TakeFolder(false);  // a folder taken by another is reported just below
    // There was no folder at load, so there was no file: a file here now was written by another
    // instance since (which may have ended and let the lock go). Ours never saw its values.
    struct stat st {};
    if (hold_ == Hold::kHeld && ::lstat(file_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      ::close(lockFd_);
      lockFd_ = -1;
      hold_ = Hold::kOther;
      TellInUse(" was made by another instance of the program after this one started");
      return false;
    }
  }
  if (hold_ == Hold::kOther) return inUse();
  if (hold_ != Hold::kHeld) {
    Log("Preferences not saved, the folder " + folder_.string() + " could not be opened: " + ErrorText(errno));
    return false;
  }
  // Only ints and strings are ever held, so the text is flat. The serializer formats numbers
  // itself, never through the C or C++ locale.
  std::string text;
  try {
    text = values_.dump(2) + "\n";
  } catch (const json::exception& e) {
    Log(std::string("Preferences not saved, they could not be written as JSON: ") + e.what());
    return false;
  }
  if (text.size() > kMaxPrefsFileBytes) {
    Log("Preferences not saved, they would be larger than " + std::to_string(kMaxPrefsFileBytes >> 20) +
        " MiB (" + std::to_string(text.size()) + " bytes); " + file_.string() + " is unchanged");
    return false;
  }
  AtomicFile file;
  if (file.Open(file_.string(), 0600) && file.Write(text.data(), text.size()) && file.Commit()) {
    if (!file.Warning().empty()) Log("Preferences written to " + file_.string() + " but " + file.Warning());
    return true;
  }
  Log("Preferences not saved, " + file.Error() + "; " + file_.string() + " is unchanged");
  return false;
}

}  // namespace host
