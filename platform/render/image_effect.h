#pragma once
#include <cstddef>
#include <memory>

#include "platform/host/component.h"
#include "platform/render/rgb.h"

namespace render {

// A full-screen effect on the scene's camera object. The camera applies its enabled effects in
// component order to what it draws, before overlay canvases; consecutive effects are fused into
// one pass, so an effect describes itself as a colour-to-colour function.
class ImageEffect : public host::Behaviour {
 public:
  using BaseComponent = host::Behaviour;
  static const host::MethodTable& StaticMethods();
  const host::MethodTable& Methods() const override { return StaticMethods(); }

  // What this effect makes of one colour (channels 0..1; the result is clamped by the caller).
  virtual Rgb Apply(Rgb c) const = 0;
  // True when the result depends on the input's luminance alone: from such an effect on, the
  // rest of the chain is a table from luminance to colour.
  virtual bool DependsOnlyOnLuminance() const = 0;

  // The effect readied for one frame's pass over many colours, held as separate channel arrays
  // (results clamped to 0..1).
  class Pass {
   public:
    virtual ~Pass() = default;
    virtual void Run(float* r, float* g, float* b, std::size_t count) const = 0;
  };
  // The default calls Apply for each colour; the built-in effects run tight loops over tables
  // made here.
  virtual std::unique_ptr<Pass> Prepare() const;

 protected:
  ImageEffect() = default;
  ImageEffect(const ImageEffect&) = default;
};

}  // namespace render
