#pragma once
#include <filesystem>

// Where the program finds what it ships: beside the build folder when run from a build
// (<build>/assets), else under the installation prefix (<prefix>/share/xray-scanner).
namespace program {

struct AssetFolders {
  std::filesystem::path audio;
  std::filesystem::path pictures;
};

// Looked up from the program's own path (`exe`; empty: /proc/self/exe).
AssetFolders FindAssetFolders(std::filesystem::path exe = {});

}  // namespace program
