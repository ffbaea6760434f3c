#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace host {

// What the name being written may be.
//   Output: a path the user gave for output (--png, --audio-wav). A link is followed to what it
//     names (the link stays); a device or FIFO there is written in place as a stream.
//   Owned: a file the program keeps of its own (cache, album, records). Only a regular file or
//     nothing may be at the name: a link, FIFO, device or folder there is refused without being
//     opened, so nothing planted at the name is followed, written into or waited on.
enum class FileKind { Output, Owned };

// The one way the project writes a file that matters.
//
// A regular target (or one that does not exist yet) is built in its own folder as a file with no
// name (O_TMPFILE; where the file system lacks it, under a hidden unpredictable name made with
// O_CREAT | O_EXCL), synced, then given its name, and the folder synced. A reader sees the old
// file or the whole new one, never a part; a writer killed before Commit leaves no name behind
// (with the hidden-name fallback it leaves ".<name>.tmp-XXXXXX", see RemoveLeftoverTemporaries).
// Every name is resolved in the folder opened at Open, so the temporary and the target always sit
// in the same folder.
//
// What holds when a call fails:
//  - Open, Write, WriteAt, and Commit / CommitNew before the name is in place: the target is
//    unchanged and nothing of ours is left in the folder.
//  - The name in place, then syncing the folder fails: the call succeeds (the complete new file
//    is what every reader sees) and Warning() says the folder entry may not survive a power cut.
//  - A direct (device or FIFO) Output target: what was written is gone into it; nothing is renamed.
//
// Safe to use from any thread; failures are described by Error() ("writing /x/a.png failed: No
// space left on device").
class AtomicFile {
 public:
  AtomicFile() = default;
  ~AtomicFile();
  AtomicFile(AtomicFile&& other) noexcept;
  AtomicFile& operator=(AtomicFile&& other) noexcept;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Starts writing `target`. `mode` is for a new file (the umask applies). False on failure.
  bool Open(const std::string& target, unsigned mode = 0644, FileKind kind = FileKind::Output);
  bool Write(const void* data, std::size_t size);
  bool Write(std::span<const std::uint8_t> bytes) { return Write(bytes.data(), bytes.size()); }
  // Writes at an offset from the start (headers filled in at the end). False on a direct,
  // unseekable target.
  bool WriteAt(std::uint64_t offset, const void* data, std::size_t size);
  // Makes the written bytes the target's content, replacing what is at the name (an Owned
  // target's name is replaced, never followed).
  bool Commit();
  // Like Commit, but gives the bytes the name `path` (in the same folder as the target) only if
  // nothing of that name exists: false with ErrorCode() == EEXIST otherwise, and the file stays
  // open so the caller can try another name. Never replaces anything.
  bool CommitNew(const std::string& path);
  // Drops what was written; the target is unchanged. Also done by the destructor.
  void Discard();

  bool IsOpen() const { return fd_ >= 0; }
  // True when the target is a device or FIFO written in place.
  bool IsDirect() const { return direct_; }
  // True while the bytes being written have no name in the folder (O_TMPFILE).
  bool IsUnnamed() const { return fd_ >= 0 && unnamed_; }
  const std::string& Target() const { return target_; }
  // The hidden name of the bytes being written; empty while they have none.
  const std::string& TemporaryPath() const { return temp_; }
  const std::string& Error() const { return error_; }
  int ErrorCode() const { return errorCode_; }
  // Set by a Commit that succeeded without its folder being synced.
  const std::string& Warning() const { return warning_; }

  // The prefix of the temporary names made for `target` (".<name>.tmp-"), so that a store that
  // owns a folder can remove the leftovers of a killed writer.
  static std::string TemporaryPrefix(const std::string& target);

 private:
  bool Fail(const char* step, const std::string& path, int error);
  bool Refuse(const std::string& path, const char* what);
  bool OpenFolder(const std::string& folder);
  bool CreateTemporary(unsigned mode);
  bool SyncData();
  bool NameTemporary(const std::string& name, bool& taken);
  bool Finish(const std::string& name, bool replace);
  void CloseFolder();
  std::string InFolder(const std::string& name) const;

  int fd_ = -1;
  int dir_ = -1;
  bool direct_ = false;
  bool unnamed_ = false;
  bool synced_ = false;
  std::string target_, folder_, name_, temp_, error_, warning_;
  int errorCode_ = 0;
};

// Writes the whole of `bytes` to `path` through an AtomicFile. On failure returns false and, when
// `error` is given, puts the reason there; a success whose folder could not be synced puts the
// reason in `warning` (when given).
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::string* error = nullptr, FileKind kind = FileKind::Output,
                         std::string* warning = nullptr);

// Appends `line` and a newline to the Owned file `path` (made when missing) with O_APPEND, after
// a newline of its own if the file's last line was cut off. When the file would grow past
// `maxBytes` it is first rewritten atomically to its newest whole lines that fit in half of
// `maxBytes`, so it stays bounded and is rarely rewritten. False with the reason in `error`.
bool AppendLine(const std::string& path, std::string_view line, std::uint64_t maxBytes,
                std::string* error = nullptr);

// Removes from `folder` the hidden temporaries a killed AtomicFile left (".<name>.tmp-XXXXXX",
// regular files only, never followed) whose <name> `ours` accepts. Returns how many went.
std::size_t RemoveLeftoverTemporaries(const std::string& folder,
                                      const std::function<bool(std::string_view name)>& ours);

// Fault injection for tests: the next time a write reaches `step` (after `skip` earlier passes
// of it), that step fails with `error` instead of running. Create covers the unnamed file and
// the hidden-name fallback (EOPNOTSUPP there forces the fallback); Rename covers every naming.
// Process-wide; Clear() undoes it.
enum class FileStep { Create, Write, Sync, Close, Rename, SyncFolder };
namespace file_faults {
void Inject(FileStep step, int error, int skip = 0);
void Clear();
}  // namespace file_faults

}  // namespace host
