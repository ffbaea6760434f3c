#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace host {

// The one way the project writes a file that matters.
//
// A regular target (or one that does not exist yet) is built under a hidden temporary name in
// its own folder, made with O_CREAT | O_EXCL under an unpredictable name (so nothing planted
// there beforehand is followed), then synced and renamed over the target, and the folder synced:
// a reader sees the old file or the whole new one, never a part. A target that exists and is not
// a regular file (a device such as /dev/stdout, a FIFO) is written directly and never replaced.
// A symbolic link is followed to what it names, which is then written by the same rules; the
// link stays (Target() is then the resolved path).
//
// Safe to use from any thread; every failure leaves no temporary file behind and is described by
// Error() ("writing /x/.a.png.tmp-Q2x9aB failed: No space left on device").
class AtomicFile {
 public:
  AtomicFile() = default;
  ~AtomicFile();
  AtomicFile(AtomicFile&& other) noexcept;
  AtomicFile& operator=(AtomicFile&& other) noexcept;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Starts writing `target`. `mode` is for a new file (the umask applies). False on failure.
  bool Open(const std::string& target, unsigned mode = 0644);
  bool Write(const void* data, std::size_t size);
  bool Write(std::span<const std::uint8_t> bytes) { return Write(bytes.data(), bytes.size()); }
  // Writes at an offset from the start (headers filled in at the end). False on a direct,
  // unseekable target.
  bool WriteAt(std::uint64_t offset, const void* data, std::size_t size);
  // Makes the written bytes the target's content. False on failure (the target is unchanged).
  bool Commit();
  // Like Commit, but gives the bytes the name `path` (in the same folder as the target) only if
  // no file of that name exists: false with ErrorCode() == EEXIST otherwise, and the temporary
  // file stays open so the caller can try another name. Never replaces anything.
  bool CommitNew(const std::string& path);
  // Drops what was written; the target is unchanged. Also done by the destructor.
  void Discard();

  bool IsOpen() const { return fd_ >= 0; }
  // True when the target is a device or FIFO written in place.
  bool IsDirect() const { return direct_; }
  const std::string& Target() const { return target_; }
  const std::string& TemporaryPath() const { return temp_; }
  const std::string& Error() const { return error_; }
  int ErrorCode() const { return errorCode_; }

  // The prefix of the temporary names made for `target` (".<name>.tmp-"), so that a store that
  // owns a folder can remove the leftovers of a killed writer.
  static std::string TemporaryPrefix(const std::string& target);

 private:
  bool Fail(const char* step, const std::string& path, int error);
  bool Finish(const std::string& finalPath, bool replace);

  int fd_ = -1;
  bool direct_ = false;
  std::string target_, temp_, error_;
  int errorCode_ = 0;
};

// Writes the whole of `bytes` to `path` through an AtomicFile. On failure returns false and, when
// `error` is given, puts the reason there.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::string* error = nullptr);

// Fault injection for tests: the next time a write reaches `step` (after `skip` earlier passes
// of it), that step fails with `error` instead of running. Process-wide; Clear() undoes it.
enum class FileStep { Create, Write, Sync, Close, Rename, SyncFolder };
namespace file_faults {
void Inject(FileStep step, int error, int skip = 0);
void Clear();
}  // namespace file_faults

}  // namespace host
