#pragma once
#include <functional>
#include <memory>

#include "platform/render/draw_list.h"
#include "platform/render/effect_chain.h"
#include "platform/render/framebuffer.h"
#include "platform/render/scene_drawer.h"
#include "platform/render/texture_cache.h"

namespace render {

// Composes each frame into the framebuffer at the host's render phase: clear to the camera's
// background, the camera layer, the camera's effects as one fused pass, then the overlay layer.
// The layers are recorded once and the frame is drawn in strips of rows, each strip going
// through every step while it is still in the cache. End-of-frame routines that run after it
// read the finished picture (ReadScreenPixels).
class Renderer {
 public:
  // Takes the size of host::Screen() and follows it when it changes.
  explicit Renderer(std::unique_ptr<SceneDrawer> drawer = nullptr);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Adds the render hook to the host, makes this the current renderer and gives the UI's texts
  // the FreeType layout.
  void Install();
  // The installed renderer, or null.
  static Renderer* Current();

  void RenderFrame();
  Framebuffer& Target() { return framebuffer_; }
  const Framebuffer& Target() const { return framebuffer_; }
  SceneDrawer* Drawer() const { return drawer_.get(); }
  void SetDrawer(std::unique_ptr<SceneDrawer> drawer) { drawer_ = std::move(drawer); }
  int FramesRendered() const { return frames_; }
  // Rows per strip (the whole frame at once when at least its height).
  void StripRows(int rows) { stripRows_ = rows < 1 ? 1 : rows; }
  int StripRows() const { return stripRows_; }
  // Whether a strip whose camera layer is one opaque camera picture under a chain that is all
  // luminance table (the grey picture) is drawn in one pass that resamples luminance only. On
  // by default; off draws every strip the general way (tests compare the two).
  void GreyFastPath(bool on) { greyFastPath_ = on; }
  bool GreyFastPath() const { return greyFastPath_; }
  // Strips drawn the one-pass way in the last frame.
  int GreyStrips() const { return greyStrips_; }
  // Called with each strip's first row and its row count once the strip is final, while its
  // rows are still in the cache (a window scales the picture down as it is drawn). One
  // listener; an empty function removes it.
  void OnStripDrawn(std::function<void(int y, int rows)> drawn) { stripDrawn_ = std::move(drawn); }

 private:
  Framebuffer framebuffer_;
  std::unique_ptr<SceneDrawer> drawer_;
  EffectChain chain_;
  DrawList cameraLayer_, overlayLayer_;
  TextureCache textures_;
  int stripRows_ = 64;
  bool greyFastPath_ = true;
  int greyStrips_ = 0;
  std::function<void(int, int)> stripDrawn_;
  int hookId_ = 0;
  int frames_ = 0;
};

}  // namespace render
