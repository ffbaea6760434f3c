#pragma once
#include <memory>

#include "platform/ui/graphic.h"
#include "platform/ui/texture.h"

namespace ui {

// Shows a window of a texture over its rectangle, tinted by its colour. The window is in texture
// coordinates (x, y, width, height): (0, 0, 1, 1) is the whole picture upright; (0, 1, 1, -1)
// reads the same area from the top row down, showing it flipped vertically.
class ImageView : public Graphic {
  HOST_COMPONENT_NO_METHODS(ImageView, Graphic)

  ImageView() = default;

  const std::shared_ptr<const Texture>& GetTexture() const { return texture_; }
  void SetTexture(std::shared_ptr<const Texture> texture) {
    texture_ = std::move(texture);
    SetVerticesDirty();
  }
  std::shared_ptr<const Texture> MainTexture() const override { return texture_; }

  host::Rect UvRect() const { return uvRect_; }
  void UvRect(host::Rect window) {
    uvRect_ = window;
    SetVerticesDirty();
  }

 protected:
  void PopulateMesh(Mesh& mesh, const host::Rect& rect) override {
    mesh.AddQuad(rect, host::ToColor32(Color()), uvRect_);
  }

 private:
  std::shared_ptr<const Texture> texture_;
  host::Rect uvRect_{0, 0, 1, 1};
};

}  // namespace ui
