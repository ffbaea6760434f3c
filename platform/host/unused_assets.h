#pragma once
#include <cstddef>
#include <functional>

namespace host {

// Loaded asset caches (decoded icons, shape pictures, ...) register an unloader here; asking to
// unload unused assets runs each one, and each drops what only the cache itself still holds.
// Main thread. Registrations last for the process, as the caches do.
using AssetUnloader = std::function<std::size_t()>;

void RegisterAssetUnloader(AssetUnloader unloader);
// Runs every unloader; returns how many assets were released.
std::size_t UnloadUnusedAssets();

}  // namespace host
