#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

using pixman_image_t = union pixman_image;

namespace ui {
class Texture;
}

namespace render {

// What pixman composites from for each UI texture: an opaque texture is wrapped without a copy
// (as x8b8g8r8, which lets pixman take its opaque fast paths); one with alpha gets a
// premultiplied copy. Views are rebuilt when the texture's version changes and dropped once the
// texture is gone. Main thread.
class TextureCache {
 public:
  struct View {
    pixman_image_t* image = nullptr;
    bool opaque = false;
    const std::uint8_t* bytes = nullptr;  // the pixels the image reads, rows top first
    std::size_t stride = 0;               // bytes per row
    bool uniformRows = false;             // every row one colour (looked at in narrow textures only)
  };

  TextureCache() = default;
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // Null for an empty texture. Valid until the next Get of a changed version or Prune.
  const View* Get(const std::shared_ptr<const ui::Texture>& texture);
  // Drops the views of textures nobody holds any more.
  void Prune();
  std::size_t Size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<const ui::Texture> texture;
    const ui::Texture* raw = nullptr;
    std::uint64_t version = 0;
    std::size_t width = 0, height = 0;
    std::vector<std::uint32_t> premultiplied;
    View view;
  };
  static void Build(Entry& e, const ui::Texture& t);
  static void Release(Entry& e);
  std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace render
