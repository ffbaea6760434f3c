#include "platform/host/unused_assets.h"

#include <vector>

namespace host {
namespace {

std::vector<AssetUnloader>& Unloaders() {
  static std::vector<AssetUnloader> list;
  return list;
}

}  // namespace

void RegisterAssetUnloader(AssetUnloader unloader) {
  if (unloader) Unloaders().push_back(std::move(unloader));
}

std::size_t UnloadUnusedAssets() {
  std::size_t released = 0;
  // By index: an unloader that registers another extends the list, which then runs too.
  for (std::size_t i = 0; i < Unloaders().size(); ++i) {
    AssetUnloader run = Unloaders()[i];
    released += run();
  }
  return released;
}

}  // namespace host
