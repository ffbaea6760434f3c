#pragma once
#include <map>
#include <string>
#include <vector>

namespace tour_test {

struct RunResult {
  int status = -1;  // exit status; -1 when it did not exit normally
  std::string standardError;
};

// Runs the program with `args` (no shell) and the environment changed by `env` (an empty value
// removes the variable), waiting at most `timeoutSeconds`.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env, int timeoutSeconds = 120);

// A fresh folder under the system's temporary folder, removed with the object.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace tour_test
