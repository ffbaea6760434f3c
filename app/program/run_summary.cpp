/*
 * Works out what a run wrote by comparing the album's file names at construction with those there
 * when Text is called, and by keeping the paths of shared files. Only names are compared, so a
 * file rewritten under an old name does not count as saved.
 */
#include "app/program/run_summary.h"

#include <algorithm>
#include <system_error>

#include "platform/capture/share_request.h"
#include "platform/host/log.h"

namespace program {
namespace {

// An absent or unreadable folder gives an empty set, not an exception; an error midway keeps the
// names read so far.
std::set<std::string> Entries(const std::filesystem::path& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    names.insert(it->path().filename().string());
  return names;
}

}  // namespace

RunSummary::RunSummary(std::filesystem::path album) : album_(std::move(album)), before_(Entries(album_)) {}

void RunSummary::Shared(const capture::ShareRequest& request) {
  for (const capture::SharedFile& f : request.Files())
    if (std::find(shared_.begin(), shared_.end(), f.path) == shared_.end()) shared_.push_back(f.path);
}

std::string RunSummary::Text() const {
  std::string text;
  // Hidden names are a writer's temporary files, not pictures.
  for (const std::string& name : Entries(album_))
    if (!before_.count(name) && name[0] != '.') text += "Saved: " + host::EscapedLogText((album_ / name).string()) + "\n";
  for (const std::string& path : shared_) text += "Shared: " + host::EscapedLogText(path) + "\n";
  return text.empty() ? "Nothing saved or shared\n" : text;
}

}  // namespace program
