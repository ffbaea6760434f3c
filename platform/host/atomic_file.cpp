#include "platform/host/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <utility>

namespace host {
namespace {

struct Fault {
  bool armed = false;
  FileStep step = FileStep::Create;
  int error = 0;
  int skip = 0;
};
std::mutex faultMutex;
Fault fault;

// The error a test asked for at this step, or 0 to run it.
int InjectedError(FileStep step) {
  std::lock_guard lock(faultMutex);
  if (!fault.armed || fault.step != step) return 0;
  if (fault.skip > 0) {
    --fault.skip;
    return 0;
  }
  fault.armed = false;
  return fault.error;
}

// Runs `call` unless a fault is injected at `step`; -1 with errno set either way on failure.
template <typename Call>
auto Step(FileStep step, Call call) -> decltype(call()) {
  if (const int e = InjectedError(step)) {
    errno = e;
    return -1;
  }
  return call();
}

std::string ErrorText(int error) {
  char buffer[128];
  // The GNU strerror_r returns the text, which may not be in the buffer.
  return ::strerror_r(error, buffer, sizeof buffer);
}

// The process's umask, read without changing it (umask() would race other threads).
unsigned Umask() {
  static const unsigned mask = [] {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("Umask:", 0) == 0) return static_cast<unsigned>(std::stoul(line.substr(6), nullptr, 8));
    }
    return 022u;
  }();
  return mask;
}

std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

constexpr std::string_view kTempMark = ".tmp-";
constexpr std::size_t kRandomChars = 6;
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Six unpredictable characters, as mkostemp makes them.
std::string RandomSuffix() {
  unsigned char raw[kRandomChars] = {};
  if (::getrandom(raw, sizeof raw, 0) != static_cast<ssize_t>(sizeof raw)) {
    // No entropy source: the clock, the process and a count still differ between tries.
    static std::atomic<unsigned long long> tries{0};
    const auto seed = static_cast<unsigned long long>(std::time(nullptr)) ^
                      static_cast<unsigned long long>(::getpid()) << 16 ^ (++tries * 0x9E3779B97F4A7C15ull);
    for (std::size_t i = 0; i < kRandomChars; ++i) raw[i] = static_cast<unsigned char>(seed >> (i * 7));
  }
  std::string s(kRandomChars, 'A');
  for (std::size_t i = 0; i < kRandomChars; ++i) s[i] = kAlphabet[raw[i] % (sizeof kAlphabet - 1)];
  return s;
}

// What a non-regular entry is, for messages.
const char* EntryKind(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "something else";
}

bool IsNamingUnsupported(int e) { return e == EPERM || e == ENOTSUP || e == EOPNOTSUPP; }

}  // namespace

AtomicFile::~AtomicFile() { Discard(); }

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      dir_(std::exchange(other.dir_, -1)),
      direct_(other.direct_),
      unnamed_(other.unnamed_),
      synced_(other.synced_),
      target_(std::move(other.target_)),
      folder_(std::move(other.folder_)),
      name_(std::move(other.name_)),
      temp_(std::move(other.temp_)),
      error_(std::move(other.error_)),
      warning_(std::move(other.warning_)),
      errorCode_(other.errorCode_) {}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
  if (this != &other) {
    Discard();
    fd_ = std::exchange(other.fd_, -1);
    dir_ = std::exchange(other.dir_, -1);
    direct_ = other.direct_;
    unnamed_ = other.unnamed_;
    synced_ = other.synced_;
    target_ = std::move(other.target_);
    folder_ = std::move(other.folder_);
    name_ = std::move(other.name_);
    temp_ = std::move(other.temp_);
    error_ = std::move(other.error_);
    warning_ = std::move(other.warning_);
    errorCode_ = other.errorCode_;
  }
  return *this;
}

std::string AtomicFile::TemporaryPrefix(const std::string& target) {
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on the chained operator+.
  std::string prefix(1, '.');
  prefix.append(SplitPath(target).second).append(kTempMark);
  return prefix;
}

std::string AtomicFile::InFolder(const std::string& name) const {
  return folder_ == "/" ? "/" + name : folder_ + "/" + name;
}

bool AtomicFile::Fail(const char* step, const std::string& path, int error) {
  errorCode_ = error;
  error_ = std::string(step) + " " + path + " failed: " + ErrorText(error);
  Discard();
  return false;
}

bool AtomicFile::Refuse(const std::string& path, const char* what) {
  errorCode_ = EINVAL;
  error_ = path + " is " + what + ", not a regular file; it is left as it is";
  Discard();
  return false;
}

bool AtomicFile::OpenFolder(const std::string& folder) {
  folder_ = folder;
  dir_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_ < 0) return Fail("creating a temporary file for", target_, errno);
  return true;
}

bool AtomicFile::CreateTemporary(unsigned mode) {
  const mode_t perms = static_cast<mode_t>(mode & ~Umask() & 07777u);
  // No name until the bytes are complete: a writer killed half way leaves nothing behind.
  fd_ = Step(FileStep::Create, [&] { return ::openat(dir_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, perms); });
  if (fd_ >= 0) {
    // Naming it goes through /proc (linkat with AT_EMPTY_PATH needs a privilege); without /proc
    // the hidden name is the way.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    if (::access(self.c_str(), F_OK) == 0) {
      unnamed_ = true;
      return true;
    }
    ::close(std::exchange(fd_, -1));
  } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOTSUP) {
    return Fail("creating a temporary file for", target_, errno);
  }
  // The file system has no unnamed files: a hidden, unpredictable name, never one that exists.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = TemporaryPrefix(name_) + RandomSuffix();
    fd_ = Step(FileStep::Create, [&] {
      return ::openat(dir_, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, perms);
    });
    if (fd_ >= 0) {
      temp_ = InFolder(temp);
      unnamed_ = false;
      return true;
    }
    if (errno != EEXIST) break;
  }
  return Fail("creating a temporary file for", target_, errno);
}

bool AtomicFile::Open(const std::string& target, unsigned mode, FileKind kind) {
  Discard();
  target_ = target;
  error_.clear();
  warning_.clear();
  errorCode_ = 0;
  if (target.empty() || target.back() == '/') return Fail("opening", "'" + target + "'", EISDIR);

  struct stat st {};
  if (kind == FileKind::Output) {
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      // A link is written through to what it names: renaming over the link itself would turn
      // /dev/stdout (a link to the descriptor's file), or a link into a folder of dotfiles, into
      // a plain file. A dangling link is replaced like a missing file.
      if (char* real = ::realpath(target.c_str(), nullptr)) {
        target_ = real;
        std::free(real);
      } else if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        // A file with no name left (a descriptor's deleted file): only writing in place reaches it.
        fd_ = Step(FileStep::Create,
                   [&] { return ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY); });
        if (fd_ < 0) return Fail("opening", target, errno);
        direct_ = true;
        return true;
      }
    }
    if (::stat(target_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      if (S_ISDIR(st.st_mode)) return Fail("opening", target_, EISDIR);
      // A device or FIFO: written in place, never renamed over.
      fd_ = Step(FileStep::Create, [&] { return ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY); });
      if (fd_ < 0) return Fail("opening", target_, errno);
      direct_ = true;
      return true;
    }
  }

  auto [folder, name] = SplitPath(target_);
  if (name == "." || name == "..") return Fail("opening", target_, EISDIR);
  name_ = std::move(name);
  if (!OpenFolder(folder)) return false;
  // Looked at, never opened: a FIFO or device under the name is not waited on.
  if (kind == FileKind::Owned && ::fstatat(dir_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
      !S_ISREG(st.st_mode)) {
    return Refuse(target_, EntryKind(st.st_mode));
  }
  direct_ = false;
  return CreateTemporary(mode);
}

bool AtomicFile::Write(const void* data, std::size_t size) {
  if (fd_ < 0) return false;
  synced_ = false;
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = Step(FileStep::Write, [&] { return ::write(fd_, p, size); });
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail("writing", direct_ || temp_.empty() ? target_ : temp_, errno);
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool AtomicFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
  if (fd_ < 0) return false;
  synced_ = false;
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n =
        Step(FileStep::Write, [&] { return ::pwrite(fd_, p, size, static_cast<off_t>(offset)); });
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail("writing", direct_ || temp_.empty() ? target_ : temp_, errno);
    }
    p += n;
    offset += static_cast<std::uint64_t>(n);
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool AtomicFile::SyncData() {
  if (synced_) return true;
  if (Step(FileStep::Sync, [&] { return ::fsync(fd_); }) != 0)
    return Fail("syncing", temp_.empty() ? target_ : temp_, errno);
  synced_ = true;
  return true;
}

// Gives the unnamed file the entry `name` of the folder; never replaces. `taken` on EEXIST.
bool AtomicFile::NameTemporary(const std::string& name, bool& taken) {
  taken = false;
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  int rc = ::linkat(AT_FDCWD, self.c_str(), dir_, name.c_str(), AT_SYMLINK_FOLLOW);
  if (rc != 0 && errno == ENOENT) rc = ::linkat(fd_, "", dir_, name.c_str(), AT_EMPTY_PATH);
  if (rc == 0) return true;
  taken = errno == EEXIST;
  return false;
}

bool AtomicFile::Finish(const std::string& name, bool replace) {
  if (fd_ < 0) return false;
  warning_.clear();
  if (direct_) {
    const int fd = std::exchange(fd_, -1);
    if (Step(FileStep::Close, [&] { return ::close(fd); }) != 0 && errno != EINTR) {
      return Fail("closing", target_, errno);
    }
    Discard();
    return true;
  }
  const std::string finalPath = InFolder(name);
  if (!SyncData()) return false;

  if (unnamed_) {
    bool taken = false;
    if (replace) {
      // A link cannot replace: the bytes get a hidden name first, which then replaces the target.
      for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temp = TemporaryPrefix(name) + RandomSuffix();
        if (NameTemporary(temp, taken)) {
          temp_ = InFolder(temp);
          break;
        }
        if (!taken) return Fail("naming", InFolder(temp), errno);
      }
      if (temp_.empty()) return Fail("naming", finalPath, EEXIST);
      unnamed_ = false;
    } else {
      if (Step(FileStep::Rename, [] { return 0; }) != 0 || !NameTemporary(name, taken)) {
        if (taken) {
          errorCode_ = EEXIST;
          error_ = finalPath + " exists";
          return false;
        }
        return Fail("naming", finalPath, errno);
      }
      unnamed_ = false;
      const int fd = std::exchange(fd_, -1);
      if (Step(FileStep::Close, [&] { return ::close(fd); }) != 0) {
        const int e = errno;
        ::unlinkat(dir_, name.c_str(), 0);
        return Fail("closing", finalPath, e);
      }
    }
  }

  if (replace) {
    // close() can report a delayed write failure, so its result counts.
    const int fd = std::exchange(fd_, -1);
    if (Step(FileStep::Close, [&] { return ::close(fd); }) != 0) return Fail("closing", temp_, errno);
    const std::string temp = SplitPath(temp_).second;
    // rename() replaces the entry itself: a link planted at the name is replaced, not followed.
    if (Step(FileStep::Rename, [&] { return ::renameat(dir_, temp.c_str(), dir_, name.c_str()); }) != 0) {
      return Fail("renaming", temp_, errno);
    }
  } else if (fd_ >= 0) {
    // The hidden-name fallback. link() never replaces: EEXIST tells the caller to choose another.
    const std::string temp = SplitPath(temp_).second;
    if (Step(FileStep::Rename, [&] { return ::linkat(dir_, temp.c_str(), dir_, name.c_str(), 0); }) != 0) {
      const int e = errno;
      if (e == EEXIST) {
        errorCode_ = e;
        error_ = finalPath + " exists";
        return false;
      }
      // Folders without hard links (some removable media): a rename that refuses to replace.
      if (!IsNamingUnsupported(e) || ::renameat2(dir_, temp.c_str(), dir_, name.c_str(), RENAME_NOREPLACE) != 0) {
        const int e2 = IsNamingUnsupported(e) ? errno : e;
        if (e2 == EEXIST) {
          errorCode_ = e2;
          error_ = finalPath + " exists";
          return false;
        }
        return Fail("naming", finalPath, e2);
      }
    } else {
      ::unlinkat(dir_, temp.c_str(), 0);
    }
    const int fd = std::exchange(fd_, -1);
    if (Step(FileStep::Close, [&] { return ::close(fd); }) != 0) {
      const int e = errno;
      ::unlinkat(dir_, name.c_str(), 0);
      temp_.clear();
      return Fail("closing", finalPath, e);
    }
  }
  temp_.clear();
  // The name is in place and the bytes are complete: every reader sees the new file. Only its
  // surviving a power cut depends on the folder entry reaching the disk.
  if (Step(FileStep::SyncFolder, [&] { return ::fsync(dir_); }) != 0) {
    warning_ = "syncing the folder of " + finalPath + " failed: " + ErrorText(errno) +
               "; the file is complete but may not survive a power cut";
  }
  CloseFolder();
  return true;
}

bool AtomicFile::Commit() { return Finish(name_, true); }

bool AtomicFile::CommitNew(const std::string& path) {
  if (direct_) return Fail("naming", path, EINVAL);
  return Finish(SplitPath(path).second, false);
}

void AtomicFile::CloseFolder() {
  if (dir_ >= 0) ::close(std::exchange(dir_, -1));
}

void AtomicFile::Discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!temp_.empty()) {
    if (dir_ >= 0) ::unlinkat(dir_, SplitPath(temp_).second.c_str(), 0);
    temp_.clear();
  }
  CloseFolder();
  direct_ = false;
  unnamed_ = false;
  synced_ = false;
}

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error,
                         FileKind kind, std::string* warning) {
  AtomicFile file;
  const bool ok = file.Open(path, 0644, kind) && file.Write(bytes) && file.Commit();
  if (!ok && error) *error = file.Error();
  if (ok && warning) *warning = file.Warning();
  return ok;
}

namespace {

// Reads `size` bytes at `offset` of `fd`; false on a read error or a file that shrank.
bool ReadAt(int fd, std::uint64_t offset, std::size_t size, std::string& out) {
  out.resize(size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, out.data() + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = Step(FileStep::Write, [&] { return ::write(fd, bytes.data(), bytes.size()); });
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

bool AppendLine(const std::string& path, std::string_view line, std::uint64_t maxBytes, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  const auto [folder, name] = SplitPath(path);
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return fail("opening the folder " + folder + " failed: " + ErrorText(errno));
  struct stat st {};
  if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
    ::close(dir);
    return fail(path + " is " + EntryKind(st.st_mode) + ", not a regular file; it is left as it is");
  }
  // No link followed, never waits on a FIFO; fstat then checks what was opened (the name may
  // have changed since it was looked at).
  const int fd = ::openat(dir, name.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                          static_cast<mode_t>(0644 & ~Umask()));
  ::close(dir);
  if (fd < 0) {
    const int e = errno;
    return fail(e == ELOOP ? path + " is a symbolic link, not a regular file; it is left as it is"
                           : "opening " + path + " failed: " + ErrorText(e));
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (::fstat(fd, &st) != 0) return fail("reading " + path + " failed: " + ErrorText(errno));
  if (!S_ISREG(st.st_mode)) return fail(path + " is " + EntryKind(st.st_mode) + ", not a regular file; it is left as it is");

  const auto size = static_cast<std::uint64_t>(st.st_size);
  std::string last;
  const bool cutOff = size > 0 && ReadAt(fd, size - 1, 1, last) && last[0] != '\n';
  std::string text;
  if (cutOff) text += '\n';
  text.append(line).append(1, '\n');
  if (size + text.size() <= maxBytes) {
    if (!WriteAll(fd, text)) return fail("appending to " + path + " failed: " + ErrorText(errno));
    return true;
  }

  // Over the bound: keep the newest whole lines that fit in half of it, then the new line.
  const std::uint64_t room = maxBytes / 2 > line.size() + 1 ? maxBytes / 2 - line.size() - 1 : 0;
  const std::uint64_t keep = std::min(room, size);
  std::string kept;
  if (keep > 0 && !ReadAt(fd, size - keep, static_cast<std::size_t>(keep), kept))
    return fail("reading " + path + " failed: " + ErrorText(errno ? errno : EIO));
  if (keep < size) {
    const auto newline = kept.find('\n');
    kept.erase(0, newline == std::string::npos ? kept.size() : newline + 1);
  }
  if (!kept.empty() && kept.back() != '\n') kept += '\n';
  kept.append(line).append(1, '\n');
  AtomicFile file;
  if (!file.Open(path, 0644, FileKind::Owned) || !file.Write(kept.data(), kept.size()) || !file.Commit())
    return fail(file.Error());
  return true;
}

std::size_t RemoveLeftoverTemporaries(const std::string& folder, const std::function<bool(std::string_view)>& ours) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return 0;
  const int scan = ::dup(dir);
  DIR* list = scan >= 0 ? ::fdopendir(scan) : nullptr;
  if (!list) {
    if (scan >= 0) ::close(scan);
    ::close(dir);
    return 0;
  }
  std::size_t removed = 0;
  while (const dirent* entry = ::readdir(list)) {
    const std::string_view entryName = entry->d_name;
    // ".<name>.tmp-XXXXXX": a dot, a name, the mark, six letters or digits.
    const std::size_t tail = kTempMark.size() + kRandomChars;
    if (entryName.size() <= 1 + tail || entryName[0] != '.') continue;
    const std::string_view mark = entryName.substr(entryName.size() - tail, kTempMark.size());
    const std::string_view random = entryName.substr(entryName.size() - kRandomChars);
    if (mark != kTempMark) continue;
    if (random.find_first_not_of(std::string_view(kAlphabet, sizeof kAlphabet - 1)) != std::string_view::npos) continue;
    if (!ours(entryName.substr(1, entryName.size() - 1 - tail))) continue;
    struct stat st {};
    if (::fstatat(dir, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        ::unlinkat(dir, entry->d_name, 0) == 0) {
      ++removed;
    }
  }
  ::closedir(list);
  ::close(dir);
  return removed;
}

namespace file_faults {
void Inject(FileStep step, int error, int skip) {
  std::lock_guard lock(faultMutex);
  fault = Fault{true, step, error, skip};
}
void Clear() {
  std::lock_guard lock(faultMutex);
  fault = Fault{};
}
}  // namespace file_faults

}  // namespace host
