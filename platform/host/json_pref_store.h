#pragma once
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/host/pref_store.h"

namespace host {

// Where preferences live: $XRAY_PREFS_DIR, else $XDG_CONFIG_HOME/<app folder>, else
// ~/.config/<app folder> (host::AppFolderName); a variable that is empty or not an absolute path
// is passed over (a relative one with a log line). Empty when no home folder can be found or no
// app folder name is set.
std::filesystem::path DefaultPrefsFolder();

// Preferences in "prefs.json" in one folder: a flat JSON object, ints as numbers, strings as
// strings. Loaded when constructed; Save replaces the file atomically, so a crash at any point
// leaves either the old or the new file complete. A file that cannot be read or parsed, or is
// larger than kMaxPrefsFileBytes, is renamed aside ("prefs.json.corrupt-<UTC time>") and the
// store starts empty. Values that are not an int or a string (nesting included) are dropped with
// one log line; the file as it was is then copied aside under the same name, so nothing is lost.
//
// The store holds an advisory lock on the folder while it lives (taken at load, or at the first
// save when the folder is new), and removes the temporary files a killed writer left there. A
// second store on a folder held by another reads the preferences but keeps its changes in memory:
// its Save fails, with one log line for the store's life, so neither copy of the program undoes
// the other's saves. The same holds for a store that found no folder and, at its first save,
// finds a preference file another instance wrote meanwhile.
class JsonFilePrefStore final : public PrefStore {
 public:
  // A preference file is a few KiB; anything far larger is not one.
  static constexpr std::size_t kMaxPrefsFileBytes = 4u << 20;

  using Now = std::function<std::chrono::system_clock::time_point()>;

  // `now` stamps the name of a bad file kept aside; the system clock when empty.
  explicit JsonFilePrefStore(std::filesystem::path folder, Now now = {});
  ~JsonFilePrefStore() override;
  // One object per file: a copy would save over the other's changes.
  JsonFilePrefStore(const JsonFilePrefStore&) = delete;
  JsonFilePrefStore& operator=(const JsonFilePrefStore&) = delete;

  int GetInt(std::string_view key, int defaultValue = 0) const override;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;
  // Keys and strings must be valid UTF-8 (JSON cannot hold anything else): others are refused
  // with a log line, leaving the old value.
  void SetInt(std::string_view key, int value) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  bool Save() override;

  const std::filesystem::path& Folder() const { return folder_; }
  const std::filesystem::path& FilePath() const { return file_; }

 private:
  enum class Hold { kNotYet, kHeld, kOther };

  void Load();
  // Takes the folder's lock if it exists; on success removes stale temporary files.
  void TakeFolder(bool announce);
  // The one line saying that changes here are not kept, because of `why`.
  void TellInUse(const std::string& why);
  void KeepAside(const std::string& problem);
  void CopyAside(const std::string& text, const std::string& dropped);
  std::string AsideBase() const;
  bool AcceptKey(std::string_view key) const;

  std::filesystem::path folder_;
  std::filesystem::path file_;
  Now now_;
  nlohmann::json values_ = nlohmann::json::object();
  // Set when a bad file could not be moved aside: saving would destroy it.
  bool saveBlocked_ = false;
  Hold hold_ = Hold::kNotYet;
  int lockFd_ = -1;
  bool toldInUse_ = false;
};

}  // namespace host
