#include "platform/host/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

bool SyncFolder(const std::string& folder, int& error) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    error = errno;
    return false;
  }
  const int rc = Step(FileStep::SyncFolder, [&] { return ::fsync(dir); });
  error = errno;
  ::close(dir);
  return rc == 0;
}

}  // namespace

AtomicFile::~AtomicFile() { Discard(); }

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      direct_(other.direct_),
      target_(std::move(other.target_)),
      temp_(std::move(other.temp_)),
      error_(std::move(other.error_)),
      errorCode_(other.errorCode_) {}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
  if (this != &other) {
    Discard();
    fd_ = std::exchange(other.fd_, -1);
    direct_ = other.direct_;
    target_ = std::move(other.target_);
    temp_ = std::move(other.temp_);
    error_ = std::move(other.error_);
    errorCode_ = other.errorCode_;
  }
  return *this;
}

std::string AtomicFile::TemporaryPrefix(const std::string& target) {
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on the chained operator+.
  std::string prefix(1, '.');
  prefix.append(SplitPath(target).second).append(".tmp-");
  return prefix;
}

bool AtomicFile::Fail(const char* step, const std::string& path, int error) {
  errorCode_ = error;
  error_ = std::string(step) + " " + path + " failed: " + ErrorText(error);
  Discard();
  return false;
}

bool AtomicFile::Open(const std::string& target, unsigned mode) {
  Discard();
  target_ = target;
  error_.clear();
  errorCode_ = 0;
  if (target.empty() || target.back() == '/') return Fail("opening", "'" + target + "'", EISDIR);

  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // A link is written through to what it names: renaming over the link itself would turn
    // /dev/stdout (a link to the descriptor's file), or a link into a folder of dotfiles, into a
    // plain file. A dangling link is replaced like a missing file.
    if (char* real = ::realpath(target.c_str(), nullptr)) {
      target_ = real;
      std::free(real);
    } else if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      // A file with no name left (a descriptor's deleted file): only writing in place reaches it.
      fd_ = Step(FileStep::Create, [&] { return ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY); });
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

  const auto [folder, name] = SplitPath(target_);
  std::string temp = folder + "/" + TemporaryPrefix(target_) + "XXXXXX";
  // mkostemp: O_CREAT | O_EXCL, mode 0600, a fresh random name.
  fd_ = Step(FileStep::Create, [&] { return ::mkostemp(temp.data(), O_CLOEXEC); });
  if (fd_ < 0) return Fail("creating a temporary file for", target_, errno);
  temp_ = std::move(temp);
  ::fchmod(fd_, mode & ~Umask() & 07777u);
  direct_ = false;
  return true;
}

bool AtomicFile::Write(const void* data, std::size_t size) {
  if (fd_ < 0) return false;
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = Step(FileStep::Write, [&] { return ::write(fd_, p, size); });
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail("writing", direct_ ? target_ : temp_, errno);
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool AtomicFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
  if (fd_ < 0) return false;
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n =
        Step(FileStep::Write, [&] { return ::pwrite(fd_, p, size, static_cast<off_t>(offset)); });
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail("writing", direct_ ? target_ : temp_, errno);
    }
    p += n;
    offset += static_cast<std::uint64_t>(n);
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool AtomicFile::Finish(const std::string& finalPath, bool replace) {
  if (fd_ < 0) return false;
  if (direct_) {
    const int fd = std::exchange(fd_, -1);
    if (Step(FileStep::Close, [&] { return ::close(fd); }) != 0 && errno != EINTR) {
      return Fail("closing", target_, errno);
    }
    return true;
  }
  if (Step(FileStep::Sync, [&] { return ::fsync(fd_); }) != 0) return Fail("syncing", temp_, errno);
  if (replace) {
    // close() can report a delayed write failure, so its result counts.
    const int fd = std::exchange(fd_, -1);
    if (Step(FileStep::Close, [&] { return ::close(fd); }) != 0) return Fail("closing", temp_, errno);
    if (Step(FileStep::Rename, [&] { return ::rename(temp_.c_str(), finalPath.c_str()); }) != 0) {
      return Fail("renaming", temp_, errno);
    }
  } else {
    // link() never replaces: EEXIST tells the caller to choose another name.
    if (Step(FileStep::Rename, [&] { return ::link(temp_.c_str(), finalPath.c_str()); }) != 0) {
      const int e = errno;
      if (e == EEXIST) {
        errorCode_ = e;
        error_ = finalPath + " exists";
        return false;
      }
      // Folders without hard links (some removable media): a rename that refuses to replace.
      if ((e != EPERM && e != ENOTSUP && e != EOPNOTSUPP) ||
          ::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, finalPath.c_str(), RENAME_NOREPLACE) != 0) {
        const int e2 = (e == EPERM || e == ENOTSUP || e == EOPNOTSUPP) ? errno : e;
        if (e2 == EEXIST) {
          errorCode_ = e2;
          error_ = finalPath + " exists";
          return false;
        }
        return Fail("naming", finalPath, e2);
      }
    } else {
      ::unlink(temp_.c_str());
    }
    const int fd = std::exchange(fd_, -1);
    if (Step(FileStep::Close, [&] { return ::close(fd); }) != 0) {
      const int e = errno;
      ::unlink(finalPath.c_str());
      return Fail("closing", finalPath, e);
    }
  }
  temp_.clear();
  // The new name is only durable once the folder entry is on disk.
  int error = 0;
  if (!SyncFolder(SplitPath(finalPath).first, error)) {
    errorCode_ = error;
    error_ = "syncing the folder of " + finalPath + " failed: " + ErrorText(error);
    return false;
  }
  return true;
}

bool AtomicFile::Commit() { return Finish(target_, true); }

bool AtomicFile::CommitNew(const std::string& path) {
  if (direct_) return Fail("naming", path, EINVAL);
  return Finish(path, false);
}

void AtomicFile::Discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
  direct_ = false;
}

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error) {
  AtomicFile file;
  const bool ok = file.Open(path) && file.Write(bytes) && file.Commit();
  if (!ok && error) *error = file.Error();
  return ok;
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
