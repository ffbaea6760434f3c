/*
 * Keeps one pixman image per live UI texture and rebuilds it when the texture's version or size
 * changes. Get finds or creates the entry, Build fills it, and Prune drops entries whose texture
 * has died. Entries hold only weak references, so the cache does not keep textures alive. An entry
 * does not free its image by itself: Release has to run before an entry is rebuilt or removed.
 */
#include "platform/render/texture_cache.h"

#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <span>

#include "platform/render/uniform_rows.h"
#include "platform/ui/texture.h"

namespace render {

TextureCache::~TextureCache() {
  for (auto& e : entries_) Release(*e);
}

void TextureCache::Release(Entry& e) {
  if (e.view.image) pixman_image_unref(e.view.image);
  e.view = {};
}

namespace {

// Whether every alpha is 255: the pixels ANDed together a block at a time (the loop vectorises;
// a camera frame is looked at whole every time it changes), stopping at the first block that
// has a translucent pixel.
bool AllOpaque(std::span<const host::Color32> pixels) {
  const auto* p = reinterpret_cast<const std::uint32_t*>(pixels.data());
  constexpr std::size_t kBlock = 1024;
  for (std::size_t at = 0; at < pixels.size(); at += kBlock) {
    const std::size_t end = std::min(pixels.size(), at + kBlock);
    std::uint32_t all = 0xffffffffu;
    for (std::size_t i = at; i < end; ++i) all &= p[i];
    if ((all >> 24) != 0xff) return false;
  }
  return true;
}

}  // namespace

void TextureCache::Build(Entry& e, const ui::Texture& t) {
  // The old image may point into `premultiplied`, which is cleared or resized below, so it goes
  // first.
  Release(e);
  e.version = t.Version();
  e.width = static_cast<std::size_t>(t.Width());
  e.height = static_cast<std::size_t>(t.Height());
  const auto pixels = t.Pixels();
  // The version is already noted and the image stays null, so Get returns null without rebuilding
  // until the texture changes.
  if (pixels.empty()) return;
  const bool opaque = t.KnownOpaque() || AllOpaque(pixels);
  const int stride = t.Width() * 4;
  if (opaque) {
    // Frees the copy left from a time when the texture had translucent pixels.
    e.premultiplied.clear();
    e.premultiplied.shrink_to_fit();
    // pixman only reads a source image; host::Color32 is the byte layout of x8b8g8r8.
    auto* bits = reinterpret_cast<std::uint32_t*>(const_cast<host::Color32*>(pixels.data()));
    // The image reads the texture's own pixels, so it is usable only while the texture lives and
    // keeps that storage.
    e.view.image = pixman_image_create_bits(PIXMAN_x8b8g8r8, t.Width(), t.Height(), bits, stride);
    e.view.bytes = reinterpret_cast<const std::uint8_t*>(pixels.data());
  } else {
    e.premultiplied.resize(pixels.size());
    std::transform(pixels.begin(), pixels.end(), e.premultiplied.begin(), [](host::Color32 c) {
      // Adding 127 rounds to the nearest value: 255 at alpha 128 gives 32767 / 255 = 128.
      auto mul = [a = static_cast<std::uint32_t>(c.a)](std::uint8_t v) { return (v * a + 127) / 255; };
      return mul(c.r) | mul(c.g) << 8 | mul(c.b) << 16 | static_cast<std::uint32_t>(c.a) << 24;
    });
    e.view.image = pixman_image_create_bits(PIXMAN_a8b8g8r8, t.Width(), t.Height(),
                                            e.premultiplied.data(), stride);
    e.view.bytes = reinterpret_cast<const std::uint8_t*>(e.premultiplied.data());
  }
  e.view.opaque = opaque;
  e.view.stride = static_cast<std::size_t>(stride);
  // Gradients are made a few texels wide and stretched; wider textures are not worth a look.
  constexpr int kNarrow = 16;
  e.view.uniformRows = t.Width() <= kNarrow && RowsAreUniform(e.view.bytes, t.Width(), t.Height(), e.view.stride);
}

const TextureCache::View* TextureCache::Get(const std::shared_ptr<const ui::Texture>& texture) {
  if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return nullptr;
  Entry* entry = nullptr;
  // The address alone is not proof of identity, as a new texture can reuse a dead one's. The two
  // owner_before tests also require the same shared ownership.
  for (auto& e : entries_)
    if (e->raw == texture.get() && !e->texture.expired() && !e->texture.owner_before(texture) &&
        !texture.owner_before(e->texture)) {
      entry = e.get();
      break;
    }
  if (!entry) {
    // Entries are allocated one by one so that View pointers already handed out stay put when the
    // vector grows.
    entries_.push_back(std::make_unique<Entry>());
    entry = entries_.back().get();
    entry->texture = texture;
    entry->raw = texture.get();
    Build(*entry, *texture);
  } else if (entry->version != texture->Version() ||
             entry->width != static_cast<std::size_t>(texture->Width()) ||
             entry->height != static_cast<std::size_t>(texture->Height())) {
    Build(*entry, *texture);
  }
  return entry->view.image ? &entry->view : nullptr;
}

void TextureCache::Prune() {
  std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) {
    if (!e->texture.expired()) return false;
    // Done inside the predicate, as erasing the entry would otherwise leak its image.
    Release(*e);
    return true;
  });
}

}  // namespace render
