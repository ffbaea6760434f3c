#pragma once
#include <filesystem>

// Registers the stored template "Canary": the audio manager with its sound data (the effect
// "NormalClick" in three variants, the game clip "click"), five music sets with successors,
// the rendered pieces "Overworld1", "Overworld2" and the ambiences "BG_Z1", "BG_Z2". The clips
// are read from `clipFolder`, where the clip tool writes them; a missing clip is logged by the
// loader and left out.
void RegisterCanaryTemplate(const std::filesystem::path& clipFolder);
