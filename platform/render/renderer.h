#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/effect_chain.h"
#include "platform/render/framebuffer.h"
#include "platform/render/renderer_damage.h"
#include "platform/render/scene_drawer.h"
#include "platform/render/texture_cache.h"

namespace render {

// Composes each frame into the framebuffer at the host's render phase: clear to the camera's
// background, the camera layer, the camera's effects as one fused pass, then the overlay layer.
// The layers are recorded once and the frame is drawn in strips of rows, each strip going
// through every step while it is still in the cache. Only the strips under what changed since
// the frame before are drawn again (the framebuffer keeps the rest, which is what it would
// draw there anyway); a frame where nothing changed draws nothing. What counts as a change: a
// draw that appears, goes, moves or changes (its colour, its texture's or text's version), the
// effects or the background, the framebuffer's size or the screen. End-of-frame routines that
// run after it read the finished, complete picture (ReadScreenPixels).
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
  // Called, in frames drawn whole, with each strip's first row and its row count once the strip
  // is final, while its rows are still in the cache (a window scales the picture down as it is
  // drawn). Frames drawn in part say which rows in Damage(). One listener; an empty function
  // removes it.
  void OnStripDrawn(std::function<void(int y, int rows)> drawn) { stripDrawn_ = std::move(drawn); }

  // Off draws every frame whole (the framebuffer is drawn again from nothing each time).
  void DamageTracking(bool on) { damageTracking_ = on; }
  bool DamageTracking() const { return damageTracking_; }
  // The next frame is drawn whole: for whoever wrote into the framebuffer behind the renderer.
  void Invalidate() { invalid_ = true; }
  // What the last frame drew: none, some or all of its strips.
  const FrameDamage& Damage() const { return damage_; }
  // The rows the last frame drew, as runs of whole strips, top first (empty: nothing drawn).
  const std::vector<FrameDamage::RowRun>& DamagedRows() const { return damagedRows_; }
  // Frames that drew anything, and strips drawn, since the renderer was made.
  int FramesDrawn() const { return framesDrawn_; }
  std::uint64_t StripsDrawn() const { return stripsDrawn_; }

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

  // What the frame before drew, to tell what changed.
  struct FrameKey {
    std::uint32_t background = 0;
    bool grey = false, greyFastPath = false;
    int screenVersion = -1;
    int stripRows = 0;
    std::vector<const ImageEffect*> effects;
    std::vector<float> probes;  // the effects' colours for a fixed set of inputs
    std::array<std::uint32_t, 256> table{};
    bool SameLook(const FrameKey& o) const {
      return background == o.background && grey == o.grey && greyFastPath == o.greyFastPath &&
             screenVersion == o.screenVersion && stripRows == o.stripRows && effects == o.effects &&
             probes == o.probes && table == o.table;
    }
  };
  void KeyFrame(FrameKey& key, std::span<const ImageEffect* const> effects, std::uint32_t background,
                bool grey) const;
  FrameKey key_, lastKey_;
  std::vector<DrawList::Key> cameraKeys_, overlayKeys_, lastCameraKeys_, lastOverlayKeys_;
  FrameDamage damage_;
  std::vector<FrameDamage::RowRun> damagedRows_;
  bool damageTracking_ = true;
  bool invalid_ = true;
  int framesDrawn_ = 0;
  std::uint64_t stripsDrawn_ = 0;
};

}  // namespace render
