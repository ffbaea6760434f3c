#pragma once
#include <cstdint>

#include "platform/ui/texture.h"

namespace demo {

// Pictures synthesised for demos, tests and benchmarks (nothing is loaded from disk).
namespace sample {

// A grey "camera photo" of a hand held against a bright wall: darker flesh with the denser
// bones darker still, soft edges, a little shading and sensor noise. Opaque.
ui::Texture HandPhoto(int width, int height, std::uint32_t seed = 1);

// A busy colour frame like a landscape camera picture: gradients, discs and noise. Opaque.
ui::Texture ColourScene(int width, int height, std::uint32_t seed = 1);

}  // namespace sample
}  // namespace demo
