/*
 * Lays an X-ray picture on the hand found in the frozen camera frame. OnScan runs the hand finder,
 * has the result drawn into a half-size pixel buffer, copies that into a texture and shows it in
 * place of the centred picture; OnAgain hides it. For the hand item, the found fingers are first
 * matched to a natural skeleton that fills in the missing ones; any other item's picture is scaled
 * and turned onto the hand. The overlay is a child of the camera view, so it is drawn in the
 * camera's own unturned pixels and needs the camera feed to be attached first.
 */
#include "app/scenes/xray_fit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/camera/n_camera.h"
#include "app/scenes/scene_kit.h"
#include "app/screens/game_controller.h"
#include "platform/host/host.h"
#include "platform/ui/rect_transform.h"

HOST_METHODS(scenes::XrayFit, HOST_METHOD(scenes::XrayFit, OnScan), HOST_METHOD(scenes::XrayFit, OnAgain))

namespace scenes {
namespace {

constexpr int kHandItem = 0;  // the number the Hand item stores
constexpr float kPi = 3.14159265358979f;

// Brings an angle in degrees into (-180, 180], so that two directions on either side of the seam
// count as close: 190 becomes -170, and -180 becomes 180.
float Wrap(float a) {
  while (a > 180) a -= 360;
  while (a <= -180) a += 360;
  return a;
}

xray_art::HandBones::Point P(vision::Point p) { return {p.x, p.y}; }

// Any other item: its picture centred on the hand and as large as it.
void DrawItem(const vision::HandFit& fit, float scale, int rotationDeg, const ui::Texture& item, xray_art::Picture& out) {
  if (item.Width() <= 1 || item.Height() <= 1) return;
  // Starts from the palm's circle and widens to the finger tips, so a hand with no fingers found
  // still has a size.
  float x0 = fit.palm.x - fit.palmRadius, x1 = fit.palm.x + fit.palmRadius;
  float y0 = fit.palm.y - fit.palmRadius, y1 = fit.palm.y + fit.palmRadius;
  for (const vision::FingerFit& f : fit.fingers)
    x0 = std::min(x0, f.tip.x), x1 = std::max(x1, f.tip.x), y0 = std::min(y0, f.tip.y), y1 = std::max(y1, f.tip.y);
  const float cx = (x0 + x1) / 2 * scale, cy = (y0 + y1) / 2 * scale;
  // The longer side plus a tenth, in overlay pixels: a hand 200 x 300 at scale 0.5 gives a square
  // of 165.
  const float side = std::max(x1 - x0, y1 - y0) * 1.1f * scale;
  // An overlay pixel's offset from the centre, turned as the screen shows it, into the picture.
  const float a = static_cast<float>(rotationDeg) * kPi / 180, c = std::cos(a), s = std::sin(a);
  // A turned square reaches 0.71 of its side from the centre, at its corners; 0.75 covers that at
  // any angle. A side of 165 gives a reach of 124.
  const int reach = static_cast<int>(std::ceil(side * 0.75f));
  const int bx0 = std::max(0, static_cast<int>(cx) - reach), bx1 = std::min(out.width, static_cast<int>(cx) + reach);
  const int by0 = std::max(0, static_cast<int>(cy) - reach), by1 = std::min(out.height, static_cast<int>(cy) + reach);
  const auto pixels = item.Pixels();
  for (int y = by0; y < by1; ++y)
    for (int x = bx0; x < bx1; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
      // Works backwards from overlay pixel to picture pixel, which leaves no holes. At 90 degrees
      // a pixel right of the centre reads from below the picture's centre, so the picture looks
      // upright once the view is turned.
      const float ux = dx * c - dy * s, uy = dx * s + dy * c;
      const int px = static_cast<int>((ux / side + 0.5f) * static_cast<float>(item.Width()));
      const int py = static_cast<int>((uy / side + 0.5f) * static_cast<float>(item.Height()));
      if (px < 0 || py < 0 || px >= item.Width() || py >= item.Height()) continue;
      const host::Color32 t = pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(item.Width()) + static_cast<std::size_t>(px)];
      std::uint8_t* o = &out.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) + static_cast<std::size_t>(x)) * 4];
      // Replaces the pixel with its alpha and does not blend, which suits an overlay that was
      // cleared beforehand.
      o[0] = t.r, o[1] = t.g, o[2] = t.b, o[3] = t.a;
    }
}

}  // namespace

// Turns a fit with any number of fingers into a full set of five, where slot 0 is the thumb and 1
// to 4 run from index to little. It stays in the fit's own pixels; the caller scales it.
xray_art::HandBones BonesFromFit(const vision::HandFit& fit) {
  const int count = static_cast<int>(fit.fingers.size());
  int thumb = fit.thumb;
  // A thumb stands at one end of the row; with none found the hand is taken as a right hand
  // seen from its back (or a left one from its palm): thumb on the right.
  const bool thumbOnRight = thumb < 0 || thumb + 1 == count;
  // The natural hand comes first, so each slot holds a usable finger before the found ones replace
  // it.
  xray_art::HandBones bones =
      xray_art::HandBones::Natural(P(fit.palm), fit.palmRadius, fit.directionDeg, thumbOnRight);
  if (thumb >= 0) bones.fingers[0] = {P(fit.fingers[static_cast<std::size_t>(thumb)].base), P(fit.fingers[static_cast<std::size_t>(thumb)].tip)};
  // The other fingers, from the thumb's side, matched in order to the slots index ... little
  // whose natural angles they are nearest to.
  std::vector<std::size_t> others;
  for (int i = 0; i < count; ++i)
    if (i != thumb) others.push_back(static_cast<std::size_t>(i));
  // The fingers come as a row; with the thumb on the right the list is turned round so that it
  // begins beside the thumb.
  if (thumbOnRight) std::reverse(others.begin(), others.end());
  // Four slots are left, so with more fingers than that the ones farthest from the thumb are
  // dropped.
  if (others.size() > 4) others.resize(4);
  const float side = thumbOnRight ? 1.0f : -1.0f;
  auto angle = [&](std::size_t i) {
    const vision::Point t = fit.fingers[i].tip;
    // Degrees from straight up, positive to the right, less the hand's own direction. The sign
    // mirrors a hand with its thumb on the left, so both kinds compare with the natural angles for
    // a thumb on the right.
    return Wrap(std::atan2(t.x - fit.palm.x, -(t.y - fit.palm.y)) * 180 / kPi - fit.directionDeg) * side;
  };
  const std::size_t k = others.size();
  float best = 1e9f;
  unsigned bestSlots = 0;
  // Two fingers leave 6 of the 16 sets to try. Slots and fingers both advance in order, so matched
  // fingers cannot cross. With no fingers the empty set wins at cost 0.
  for (unsigned set = 0; set < 16; ++set) {  // the slots 1..4 as bits: every choice of k in order
    if (static_cast<std::size_t>(__builtin_popcount(set)) != k) continue;
    float cost = 0;
    std::size_t j = 0;
    for (int slot = 1; slot <= 4; ++slot)
      if (set >> (slot - 1) & 1) cost += std::fabs(angle(others[j++]) - xray_art::HandBones::NaturalAngle(slot, true));
    // The strict comparison keeps the first of two equally good sets.
    if (cost < best) best = cost, bestSlots = set;
  }
  // Found fingers take their slots; the missing ones keep their natural places, turned and
  // stretched as the found ones are on average, so they stay beside their neighbours.
  bool have[5] = {thumb >= 0, false, false, false, false};
  float turn = 0, stretch = 0;
  int matched = 0;
  std::size_t j = 0;
  for (int slot = 1; slot <= 4; ++slot)
    if (bestSlots >> (slot - 1) & 1) {
      const vision::FingerFit& f = fit.fingers[others[j++]];
      // Copied before the next line overwrites the slot, because turn and stretch compare the
      // found finger with it.
      const xray_art::HandBones::Finger natural = bones.fingers[static_cast<std::size_t>(slot)];
      bones.fingers[static_cast<std::size_t>(slot)] = {P(f.base), P(f.tip)};
      have[slot] = true;
      auto angleOf = [&](xray_art::HandBones::Point p) { return std::atan2(p.x - fit.palm.x, -(p.y - fit.palm.y)) * 180 / kPi; };
      // Wrapped so that a tip at -175 against a natural 175 counts as a turn of 10, not -350.
      turn += Wrap(angleOf(P(f.tip)) - angleOf(natural.tip));
      // Ratio of found to natural length; the small floor keeps a natural finger of no length from
      // dividing by zero.
      stretch += std::hypot(f.tip.x - f.base.x, f.tip.y - f.base.y) /
                 std::max(1e-3f, std::hypot(natural.tip.x - natural.base.x, natural.tip.y - natural.base.y));
      ++matched;
    }
  // Turns of 4 and 8 degrees move the missing fingers by 6. With nothing matched there is no
  // average, and they keep their natural places. The thumb is filled in too when it was not found.
  if (matched > 0) {
    turn /= static_cast<float>(matched);
    stretch /= static_cast<float>(matched);
    for (int slot = 0; slot <= 4; ++slot)
      if (!have[slot]) bones.fingers[static_cast<std::size_t>(slot)] = bones.NaturalFinger(slot, turn, stretch);
  }
  return bones;
}

void DrawFittedXray(int itemIndex, const vision::HandFit& fit, float scale, int rotationDeg,
                    const ui::Texture* itemPicture, xray_art::Picture& overlay) {
  // Clears first, so each early return leaves a fully transparent overlay. The caller has already
  // set the overlay's size and buffer.
  std::fill(overlay.rgba.begin(), overlay.rgba.end(), 0);
  if (!fit.found) return;
  if (itemIndex != kHandItem) {
    if (itemPicture) DrawItem(fit, scale, rotationDeg, *itemPicture, overlay);
    return;
  }
  // The fit is in camera pixels and the overlay is smaller, so points and radius are scaled alike:
  // (400, 600) at 0.5 becomes (200, 300).
  xray_art::HandBones bones = BonesFromFit(fit);
  auto scaled = [scale](xray_art::HandBones::Point p) { return xray_art::HandBones::Point{p.x * scale, p.y * scale}; };
  bones.palm = scaled(bones.palm);
  bones.palmRadius *= scale;
  for (auto& f : bones.fingers) f = {scaled(f.base), scaled(f.tip)};
  // The hand's own outline as tissue under the bones.
  const vision::HandFit::Outline& o = fit.outline;
  // The mask is drawn when it holds exactly width times height cells. Its own scale is multiplied
  // by the overlay's: 4 and 0.5 give 2.
  if (o.inside.size() == static_cast<std::size_t>(o.width) * static_cast<std::size_t>(o.height))
    xray_art::DrawTissue(o.inside.data(), o.width, o.height, static_cast<float>(o.scale) * scale, overlay);
  xray_art::DrawHandBones(bones, overlay);
}

void XrayFit::OnScan() {
  NCamera* feed = NCamera::Instance();
  GameController* gc = GameController::Instance();
  ui::ImageView* view = overlay.Get();
  // Without a feed, controller, overlay view or frozen frame nothing changes on screen, and the
  // centred picture is left as it was.
  if (!feed || !gc || !view || !feed->activeCameraTexture) return;
  const camera::CaptureTexture& frozen = *feed->activeCameraTexture;
  if (frozen.Width() < 100 || frozen.Height() < 100) return;
  const auto pixels = frozen.Pixels();
  const vision::HandFit fit = finder_.Find({reinterpret_cast<const std::uint8_t*>(pixels.data()), frozen.Width(),
                                            frozen.Height(), static_cast<std::size_t>(frozen.Width()) * 4});
  if (!fit.found) return;  // the centred picture stays
  // Half the camera picture's size: the bones and their glow are soft at that.
  const int w = frozen.Width() / 2, h = frozen.Height() / 2;
  picture_.width = w, picture_.height = h;
  // Buffer and texture are kept between scans; the resize matters when the frame's size differs
  // from the last one.
  picture_.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  // A negative index looks up the first picture, and one past the list gives null, for which
  // DrawFittedXray draws nothing.
  const auto i = static_cast<std::size_t>(std::max(gc->index, 0));
  const ui::Texture* item = i < gc->ziraList.size() ? gc->ziraList[i].get() : nullptr;
  // The 0.5 must match the halved width and height above, or the drawing would slip off the hand.
  DrawFittedXray(gc->index, fit, 0.5f, frozen.VideoRotationAngle(), item, picture_);
  // A new texture is made when the size changes, which also guarantees that the copy below fits
  // its pixels.
  if (!texture_ || texture_->Width() != w || texture_->Height() != h) texture_ = std::make_shared<ui::Texture>(w, h);
  auto out = texture_->Pixels();
  std::memcpy(out.data(), picture_.rgba.data(), picture_.rgba.size());
  texture_->MarkChanged();
  view->SetTexture(texture_);
  // Takes over the camera view's crop, so overlay and camera picture stay aligned pixel for pixel.
  if (ui::ImageView* camera = feed->background.Get()) view->UvRect(camera->UvRect());
  view->sceneObject().SetActive(true);
  if (ui::Image* centred = gc->zira.Get()) centred->sceneObject().SetActive(false);
}

void XrayFit::OnAgain() {
  if (ui::ImageView* view = overlay.Get()) view->sceneObject().SetActive(false);
}

void AttachXrayFit(host::SceneObject& controllerObject, host::SceneObject* scanButton, host::SceneObject* againButton) {
  NCamera* feed = controllerObject.GetComponent<NCamera>();
  ui::ImageView* camera = feed ? feed->background.Get() : nullptr;
  // Needs the feed and its background, so AttachCameraFeed has to run on the same object before
  // this.
  if (!camera) return;
  host::SceneObject* o = host::Host::Instance().CreateObject("Fitted X-ray");
  o->SetParent(&camera->sceneObject());
  auto* rt = o->AddComponent<ui::RectTransform>();
  // Anchors at both corners with no extra size make the overlay cover the camera view and follow
  // its size.
  rt->AnchorMin({0, 0});
  rt->AnchorMax({1, 1});
  rt->SizeDelta({0, 0});
  rt->AnchoredPosition({0, 0});
  auto* view = o->AddComponent<ui::ImageView>();
  view->RaycastTarget(false);
  o->SetActive(false);
  auto* fit = controllerObject.AddComponent<XrayFit>();
  fit->overlay = view;
  // Either button may be null; its listener is then left out and the other still works.
  if (scanButton) look::OnClick(scanButton, fit, &XrayFit::OnScan);
  if (againButton) look::OnClick(againButton, fit, &XrayFit::OnAgain);
}

}  // namespace scenes
