#pragma once
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace capture {
class ShareRequest;
}

// What a scripted run wrote, for its last lines: the pictures that appeared in the album during
// the run and the files handed to the share sheet.
namespace program {

class RunSummary {
 public:
  // Notes what the album holds now; later pictures are the run's.
  explicit RunSummary(std::filesystem::path album);

  void Shared(const capture::ShareRequest& request);

  // "Saved: PATH" and "Shared: PATH" lines (each once, in order), or one line saying nothing
  // was written.
  std::string Text() const;

 private:
  std::filesystem::path album_;
  std::set<std::string> before_;
  std::vector<std::string> shared_;
};

}  // namespace program
