/*
 * Derives both asset folders from the executable's own path, checking the disk only for the build
 * layout; the installed layout is returned unchecked.
 */
#include "app/program/asset_folders.h"

#include <system_error>

#include "app/program/app_folder.h"

namespace program {

AssetFolders FindAssetFolders(std::filesystem::path exe) {
  std::error_code ec;
  if (exe.empty()) exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {"assets/audio", "assets/pictures"};
  const std::filesystem::path bin = exe.parent_path();
  // A build: <build>/app/xray with <build>/assets beside app/.
  const std::filesystem::path build = bin.parent_path() / "assets";
  // For /opt/x/bin/xray this looks for /opt/x/assets/pictures; a lookup error counts as absent and
  // leads to /opt/x/share.
  if (std::filesystem::is_directory(build / "pictures", ec)) return {build / "audio", build / "pictures"};
  const std::filesystem::path share = bin.parent_path() / "share" / kAppFolder;
  return {share / "audio", share / "pictures"};
}

}  // namespace program
