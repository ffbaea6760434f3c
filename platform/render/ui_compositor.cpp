/*
 * Each frame this code walks the UI's draw order and appends text, image and solid quads to one of
 * two draw lists, chosen by canvas mode. Record raises frame_ first, RecordText stamps each text's
 * cache entry with it, and the sweep at the end erases entries with an older stamp, so the three
 * must stay in that order. Screen positions arrive with y up and are flipped against the screen
 * height before they reach a list.
 */
#include "platform/render/ui_compositor.h"

#include <algorithm>
#include <cmath>

#include "platform/host/host.h"
#include "platform/render/draw_list.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tree.h"

namespace render {
namespace {

host::Color Scaled(host::Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

// Vertex colours of a quad are averaged: the UI's meshes colour each quad evenly.
host::Color QuadColour(const ui::UIVertex* v) {
  float r = 0, g = 0, b = 0, a = 0;
  for (int i = 0; i < 4; ++i) {
    r += v[i].color.r; g += v[i].color.g; b += v[i].color.b; a += v[i].color.a;
  }
  // Dividing by 1020 takes the mean of four and the step from 0..255 to 0..1 at once: four corners
  // of 255 sum to 1020 and give 1.
  return {r / 1020.0f, g / 1020.0f, b / 1020.0f, a / 1020.0f};
}

}  // namespace

void UiCompositor::RecordText(ui::Text& text, DrawList& list, float alpha, float screenHeight) {
  ui::RectTransform& rt = text.rectTransform();
  const auto corners = rt.ScreenCorners();  // lower-left, upper-left, upper-right, lower-right
  const host::Rect local = rt.LocalRect();
  if (local.height <= 0 || local.width <= 0) return;
  // The upright box around all four corners is what the text is laid out in, so a rotated text
  // gets a larger box, not a turned one.
  float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
  for (const auto& c : corners) {
    x0 = std::min(x0, c.x); x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y); y1 = std::max(y1, c.y);
  }
  // The length of the left edge on screen over its local length gives the scale whatever the
  // rotation. An edge of 100 pixels for a local height of 50 gives 2, so font size 14 is laid out
  // at 28.
  const float pixelsPerUnit = std::hypot(corners[1].x - corners[0].x, corners[1].y - corners[0].y) / local.height;
  const int size = static_cast<int>(std::lround(static_cast<float>(text.FontSize()) * pixelsPerUnit));
  const auto fontStyle = static_cast<FontStyle>(static_cast<int>(text.Style()));
  const auto alignment = static_cast<TextAnchor>(static_cast<int>(text.Alignment()));
  const BoxF box{x0, screenHeight - y1, x1 - x0, y1 - y0};

  // A text met for the first time gets an empty entry here; its null layout makes the comparison
  // below fail, so it is laid out.
  LaidText& laid = laidTexts_[&text];
  const bool same = laid.layout && laid.content == text.Content() && laid.fontName == text.FontName() &&
                    laid.style.size == size && laid.style.style == fontStyle &&
                    laid.style.lineSpacing == text.LineSpacing() && laid.style.alignment == alignment &&
                    laid.box.x == box.x && laid.box.y == box.y && laid.box.width == box.width &&
                    laid.box.height == box.height;
  if (!same) {
    laid.content = text.Content();
    laid.fontName = text.FontName();
    // Starting from a fresh style lets a font name that became empty fall back to the default
    // instead of keeping the previous font.
    laid.style = TextStyle{};
    if (!text.FontName().empty()) laid.style.font = text.FontName();
    laid.style.size = size;
    laid.style.style = fontStyle;
    laid.style.lineSpacing = text.LineSpacing();
    laid.style.alignment = alignment;
    laid.box = box;
    // The layout drawn last frame is let go by now (the renderer clears its lists after
    // drawing); one still held elsewhere is left alone.
    if (!laid.layout || laid.layout.use_count() > 1) laid.layout = std::make_shared<TextRasterizer::Layout>();
    text_.Lay(laid.style, laid.content, box, *laid.layout);
  }
  // The stamp is needed for unchanged texts too, or the sweep in Record would drop their layouts.
  // Colour and alpha are passed beside the layout, so a fade does not force a new one.
  laid.frame = frame_;
  list.Text(std::shared_ptr<const TextRasterizer::Layout>(laid.layout), Scaled(text.Color(), alpha));
}

void UiCompositor::Record(DrawList& cameraLayer, DrawList& overlayLayer, const Camera*) {
  ++frame_;
  ui::UpdateLayout();
  const float screenHeight = static_cast<float>(host::Host::Instance().Screen().height);
  ui::CollectDrawOrder(drawOrder_);
  for (const ui::DrawItem& item : drawOrder_) {
    ui::Graphic& g = *item.graphic;
    DrawList& list =
        item.canvas->GetRenderMode() == ui::Canvas::RenderMode::ScreenSpaceOverlay ? overlayLayer : cameraLayer;
    const float alpha = ui::CanvasGroup::CombinedAlpha(g.sceneObject());
    // A fully transparent text is not stamped either, so its layout goes at the end of this frame
    // and is made again when it reappears.
    if (alpha <= 0) continue;
    if (auto* text = dynamic_cast<ui::Text*>(&g)) {
      RecordText(*text, list, alpha, screenHeight);
      continue;
    }
    const ui::Mesh& mesh = g.GetMesh();
    const auto texture = g.MainTexture();
    const host::Affine3 toWorld = g.transform().LocalToWorld();
    auto toFramebuffer = [&](const ui::UIVertex& v) {
      const host::Vector2 s = item.canvas->WorldToScreen(toWorld.Apply(v.position));
      return host::Vector2{s.x, screenHeight - s.y};
    };
    // Quads: lower-left, upper-left, upper-right, lower-right.
    for (std::size_t q = 0; q + 4 <= mesh.vertices.size(); q += 4) {
      const ui::UIVertex* v = &mesh.vertices[q];
      // The upper-right corner is not mapped: the quad is an origin and two edges, which assumes
      // the four vertices form a parallelogram. Its texture window still comes from vertices 0 and
      // 2.
      const host::Vector2 ll = toFramebuffer(v[0]), ul = toFramebuffer(v[1]), lr = toFramebuffer(v[3]);
      const Quad quad{ll, lr - ll, ul - ll};
      const host::Color colour = Scaled(QuadColour(v), alpha);
      if (texture)
        list.Image(quad, texture, {v[0].uv.x, v[0].uv.y, v[2].uv.x - v[0].uv.x, v[2].uv.y - v[0].uv.y}, colour);
      else
        list.Fill(quad, colour);
    }
  }
  // Texts not drawn this frame (gone, hidden) let go of their layouts.
  std::erase_if(laidTexts_, [this](const auto& entry) { return entry.second.frame != frame_; });
}

}  // namespace render
