#pragma once
#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host_io_test {

// A fresh folder under the temp folder, removed with all it holds.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Sets or unsets environment variables for one scope; every name it touched is restored after.
class EnvGuard {
 public:
  EnvGuard() = default;
  ~EnvGuard();
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;
  // An empty optional unsets the variable.
  void Set(const std::string& name, const std::optional<std::string>& value);

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The clock the preference tests give the store, and the name it then keeps a corrupt file under.
inline std::chrono::system_clock::time_point PrefsFixedTime() {
  using namespace std::chrono;
  return sys_days{year{2024} / 3 / 5} + hours{6} + minutes{7} + seconds{8};
}
inline constexpr const char* kPrefsAsideName = "prefs.json.corrupt-20240305T060708Z";

std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);

// Every entry below `folder` by relative path: a file's bytes (as Shown), "<folder>" for a
// folder, "<other>" for anything else.
// Short bytes as they are; long ones as size and hash, to keep failure messages readable.
std::string Shown(const std::string& bytes);

std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder);

// The names directly in `folder`, sorted.
std::vector<std::string> Names(const std::filesystem::path& folder);

}  // namespace host_io_test
