/*
 * Gives tests a temp folder of their own, environment changes that are undone, and ways to write,
 * read and list files. ReadBytes and WriteBytes report a failed open or write as a gtest failure
 * and return, so the calling test runs on. Snapshot puts ReadBytes and Shown together to make a
 * folder tree one comparable map.
 */
#include "test_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace host_io_test {
namespace fs = std::filesystem;

TempFolder::TempFolder() {
  // mkdtemp replaces the X characters in place, so it needs a writable buffer, and pattern holds
  // the real name afterwards.
  std::string pattern = (fs::temp_directory_path() / "host_io.XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // With an error code passed in, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

EnvGuard::~EnvGuard() {
  // Newest first: when a name was set twice, its older entry holds the original value and must be
  // written last.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->second) {
      ::setenv(it->first.c_str(), it->second->c_str(), 1);
    } else {
      ::unsetenv(it->first.c_str());
    }
  }
}

void EnvGuard::Set(const std::string& name, const std::optional<std::string>& value) {
  const char* old = ::getenv(name.c_str());
  // The old value is copied at once because setenv may invalidate what getenv returned.
  saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
  if (value) {
    ::setenv(name.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name.c_str());
  }
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) ADD_FAILURE() << "cannot read " << file;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out.flush()) ADD_FAILURE() << "cannot write " << file;
}

std::string Shown(const std::string& bytes) {
  if (bytes.size() <= 200) return bytes;
  std::string shown = "<";
  shown += std::to_string(bytes.size());
  shown += " bytes, hash ";
  shown += std::to_string(std::hash<std::string>{}(bytes));
  shown += ">";
  return shown;
}

std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::string name = fs::relative(entry.path(), folder).string();
    // Links are tested first because is_directory and is_regular_file follow them, and would
    // report the target's kind.
    if (entry.is_symlink()) {
      entries[name] = "<other>";
    } else if (entry.is_directory()) {
      entries[name] = "<folder>";
    } else if (entry.is_regular_file()) {
      entries[name] = Shown(ReadBytes(entry.path()));
    } else {
      entries[name] = "<other>";
    }
  }
  return entries;
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace host_io_test
