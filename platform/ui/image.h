#pragma once
#include <memory>

#include "platform/ui/graphic.h"
#include "platform/ui/texture.h"

namespace ui {

// A rectangle filled with its colour, or with a whole texture tinted by its colour.
class Image : public Graphic {
  HOST_COMPONENT_NO_METHODS(Image, Graphic)

  Image() = default;

  const std::shared_ptr<const Texture>& GetTexture() const { return texture_; }
  void SetTexture(std::shared_ptr<const Texture> texture) {
    texture_ = std::move(texture);
    SetVerticesDirty();
  }
  std::shared_ptr<const Texture> MainTexture() const override { return texture_; }

 private:
  std::shared_ptr<const Texture> texture_;
};

}  // namespace ui
