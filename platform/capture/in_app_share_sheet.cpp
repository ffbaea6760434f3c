/*
 * Shows a share panel over the screen and carries out the choice tapped on it. Show builds a root
 * canvas with a ShareSheetView, a scrim and a panel; the canvas's layout pass then places the
 * panel and has BuildPanel fill it, again on every screen change. What must survive such a
 * rebuild, such as the thumbnail and the slide time, lives in the view. Update moves the panel in,
 * and a tap runs a method of the view that ends by destroying the root. InAppShareSheet keeps only
 * a Ref to that root and asks it whether the sheet is still open.
 */
#include "platform/capture/in_app_share_sheet.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/host/delegate.h"
#include "platform/host/host.h"
#include "platform/host/log.h"
#include "platform/host/process_spawn.h"
#include "platform/render/icon_theme.h"
#include "platform/render/image_file.h"
#include "platform/render/shape_textures.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/text_fit.h"
#include "platform/ui/kit/layout_kit.h"
#include "platform/ui/kit/style.h"
#include "platform/ui/layout_pass.h"
#include "platform/ui/screen_shape.h"

namespace capture {
namespace {

using host::Vector2;

constexpr float kThumbHeight = 240;
constexpr float kDialogWidth = 960;  // landscape: a centred dialog instead of a bottom sheet

// The panel's width: the screen's in portrait, the dialog's in landscape.
float PanelWidth() {
  const ui::Frame f = ui::CurrentFrame();
  return f.Landscape() ? kDialogWidth : f.width;
}
constexpr int kSortingOrder = 30000;  // above every screen and ad overlay
constexpr host::Color kScrim{0, 0, 0, 0.55f};

// SDL returns 0 on success, so the result is turned into the true-on-success form that CopyPath
// expects.
bool SdlCopy(const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; }

// Eases the panel in: fast at first, settling at the top.
float EaseOut(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // The distance left shrinks with its cube: halfway through, u is 0.5 and the result 1 - 0.125 =
  // 0.875.
  const float u = 1 - t;
  return 1 - u * u * u;
}

// The picture shrunk to `height` rows by averaging boxes of pixels, so that the thumbnail does
// not shimmer as a point-sampled screen of 2340 rows would.
std::shared_ptr<ui::Texture> Thumbnail(const ui::Texture& picture, int height) {
  const int w = picture.Width(), h = picture.Height();
  if (w <= 0 || h <= 0) return nullptr;
  // A picture with fewer rows is not enlarged. Since the output is then no larger than the source
  // either way, the boxes below stay inside the picture.
  height = std::min(height, h);
  // Keeps the proportions, rounding down: 1080 by 2340 at 240 rows gives a width of 110. The max
  // keeps a very narrow picture at one column.
  const int width = std::max(1, static_cast<int>(static_cast<long long>(w) * height / h));
  auto out = std::make_shared<ui::Texture>(width, height);
  for (int y = 0; y < height; ++y) {
    // Each box starts where the last one ended, so no source row is skipped or counted twice. With
    // 2340 rows going into 240, row 0 averages rows 0-8 and row 1 rows 9-18. At least one row is
    // taken, so n is never 0 in the division.
    const int y0 = y * h / height, y1 = std::max(y0 + 1, (y + 1) * h / height);
    for (int x = 0; x < width; ++x) {
      const int x0 = x * w / width, x1 = std::max(x0 + 1, (x + 1) * w / width);
      unsigned r = 0, g = 0, b = 0, n = 0;
      for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx) {
          const host::Color32 c = picture.GetPixel(sx, sy);
          r += c.r, g += c.g, b += c.b, ++n;
        }
      }
      out->SetPixel(x, y, {static_cast<std::uint8_t>(r / n), static_cast<std::uint8_t>(g / n),
                           static_cast<std::uint8_t>(b / n), 255});
    }
  }
  out->MarkChanged();
  return out;
}

host::SceneObject* Child(const char* name, host::SceneObject* parent) {
  host::SceneObject* o = host::Host::Instance().CreateObject(name);
  o->SetParent(parent);
  return o;
}

// An element whose centre sits `offset` canvas units from the anchor point of its parent.
ui::RectTransform* Place(host::SceneObject* o, Vector2 anchor, Vector2 offset, Vector2 size) {
  // Both anchors are the same point, so the size given is the element's own size and does not
  // stretch with the parent.
  auto* rt = o->AddComponent<ui::RectTransform>();
  rt->AnchorMin(anchor);
  rt->AnchorMax(anchor);
  rt->SizeDelta(size);
  rt->AnchoredPosition(offset);
  return rt;
}

ui::Image* Picture(const char* name, host::SceneObject* parent, Vector2 anchor, Vector2 offset, Vector2 size,
                   std::shared_ptr<const ui::Texture> texture, host::Color tint = host::Color::White()) {
  host::SceneObject* o = Child(name, parent);
  Place(o, anchor, offset, size);
  auto* image = o->AddComponent<ui::Image>();
  image->SetTexture(std::move(texture));
  image->Color(tint);
  // Pictures and labels let hits through; otherwise the icon or caption drawn on a Tappable would
  // take the tap meant for its button.
  image->RaycastTarget(false);
  return image;
}

ui::Text* Label(const char* name, host::SceneObject* parent, Vector2 anchor, Vector2 offset, Vector2 size,
                std::string content, int fontSize, host::Color32 colour, ui::FontStyle style,
                ui::TextAnchor alignment = ui::TextAnchor::MiddleCenter) {
  host::SceneObject* o = Child(name, parent);
  Place(o, anchor, offset, size);
  auto* text = o->AddComponent<ui::Text>();
  text->Content(std::move(content));
  text->FontName(ui::kit::CurrentStyle().font);
  text->FontSize(fontSize);
  text->Style(style);
  text->Alignment(alignment);
  text->Color(host::ToColor(colour));
  text->RaycastTarget(false);
  // The fit runs last, when the content, font, size and style it has to measure are set. A long
  // file name is thus kept to one line.
  auto* fit = o->AddComponent<ui::TextFit>();
  fit->maxLines = 1;
  fit->Refit();
  return text;
}

// A tappable area (a clear image that catches hits) with a button running `action`.
host::SceneObject* Tappable(const char* name, host::SceneObject* parent, Vector2 anchor, Vector2 offset, Vector2 size,
                            ShareSheetView* view, void (ShareSheetView::*action)()) {
  host::SceneObject* o = Child(name, parent);
  Place(o, anchor, offset, size);
  o->AddComponent<ui::Image>()->Color(host::Color::Clear());
  o->AddComponent<ui::Button>()->onClick().AddListener(host::Delegate<void()>(view, action));
  return o;
}

// One choice in the panel's row: the object's name, the text under it, the icon name given to
// SymbolicIcon, and the view's method that a tap runs.
struct Target {
  const char* name;
  const char* caption;
  const char* icon;
  void (ShareSheetView::*action)();
};

// Shown from left to right in this order. BuildPanel divides the row by a fixed 4, so a change in
// the number of entries needs a change there too.
constexpr Target kTargets[] = {
    {"Email", "Email", "mail-send-symbolic", &ShareSheetView::Email},
    {"Open", "Open", "image-x-generic-symbolic", &ShareSheetView::Open},
    {"Show in folder", "Show in folder", "folder-open-symbolic", &ShareSheetView::ShowInFolder},
    {"Copy path", "Copy path", "edit-copy-symbolic", &ShareSheetView::CopyPath},
};

// Fills the panel from scratch, with its old children already destroyed by the caller. Most
// offsets are canvas units from the top edge, negative going down: the thumbnail spans 64 to 304
// and the row of targets 332 to 568.
void BuildPanel(host::SceneObject* panel, ShareSheetView* view, const std::string& file) {
  const ui::kit::Style& theme = ui::kit::CurrentStyle();
  const ui::Frame frame = ui::CurrentFrame();
  const float height = InAppShareSheet::kPanelHeight;
  const float width = PanelWidth();
  // Portrait: the sheet's own width is the screen's, its content the reference's column.
  const float left = (width - std::min(width, ui::kPortraitReference.x)) / 2;
  // This comes to the smaller of the panel's and the reference's width. A panel 200 units wider
  // than the reference has left = 100 and a column of exactly the reference's width; in a narrower
  // one left is 0.
  const float columnWidth = width - 2 * left;
  const float kTargetWidth = (columnWidth - 2 * theme.margin) / 4;
  render::ShapeStyle surface;
  surface.fill = theme.raised;
  surface.corners = frame.Landscape() ? 0xF : 0x3;  // a dialog has four round corners, a sheet the top two
  // The panel object outlives a relayout although its children do not, so its image is reused and
  // only gets a new texture for the new size.
  auto* back = panel->GetComponent<ui::Image>();
  if (!back) back = panel->AddComponent<ui::Image>();
  // The texture is made in screen pixels, hence Px and the scale, while the layout around it stays
  // in canvas units.
  back->SetTexture(render::RoundedRectTexture(frame.Px(width), frame.Px(height), 40 * frame.scale, surface));
  // The panel catches hits itself, so a tap on it does not reach the scrim and close the sheet.
  back->RaycastTarget(true);

  render::ShapeStyle handle;
  handle.fill = theme.disabled;
  Picture("Handle", panel, {0.5f, 1}, {0, -29}, {120, 10}, render::RoundedRectTexture(120, 10, 5, handle));

  // The thumbnail, with the file's name beside it.
  float thumbWidth = 0;
  if (!view->thumbnailRead) {
    // Set before the read, so that a file that cannot be loaded is tried and logged once and not
    // at every relayout.
    view->thumbnailRead = true;
    std::string error;
    if (const std::optional<ui::Texture> picture = render::LoadImageFile(file, &error))
      view->thumbnail = Thumbnail(*picture, static_cast<int>(kThumbHeight));
    else
      host::Log("Share sheet: no thumbnail: " + error);
  }
  if (const std::shared_ptr<const ui::Texture>& thumb = view->thumbnail) {
    // The width follows from the fixed height: a thumbnail of 110 by 240 is shown 110 wide. One of
    // 520 by 240 is held to 420, so the text beside it keeps its room.
    thumbWidth = std::min(kThumbHeight * thumb->Width() / thumb->Height(), 420.0f);
    Picture("Thumbnail", panel, {0, 1}, {left + theme.margin + thumbWidth / 2, -64 - kThumbHeight / 2},
            {thumbWidth, kThumbHeight}, thumb);
  }
  // Without a thumbnail the gap goes too, and the text starts at the column's margin.
  const float textLeft = left + theme.margin + (thumbWidth > 0 ? thumbWidth + theme.gap : 0);
  // What remains up to the right margin. Place works from centres, so the labels below sit at
  // textLeft plus half of this.
  const float textWidth = left + columnWidth - textLeft - theme.margin;
  Label("Title", panel, {0, 1}, {textLeft + textWidth / 2, -150}, {textWidth, 64}, "Share picture",
        theme.headingSize, theme.text, ui::FontStyle::Bold, ui::TextAnchor::MiddleLeft);
  Label("File Name", panel, {0, 1}, {textLeft + textWidth / 2, -218}, {textWidth, 48},
        std::filesystem::path(file).filename().string(), theme.captionSize, theme.secondary,
        ui::FontStyle::Normal, ui::TextAnchor::MiddleLeft);

  render::ShapeStyle ring;
  ring.fill = theme.surface;
  ring.border = theme.hairline;
  ring.borderWidth = 3 * frame.scale;
  // A radius of half the side makes the rounded square a circle. The one texture is shared by the
  // whole row.
  const auto circle = render::RoundedRectTexture(frame.Px(144), frame.Px(144), 72 * frame.scale, ring);
  for (std::size_t i = 0; i < std::size(kTargets); ++i) {
    const Target& t = kTargets[i];
    // The half puts x at the middle of the target's share of the row: 0.5, 1.5, 2.5 and 3.5 widths
    // from the margin.
    const float x = left + theme.margin + kTargetWidth * (static_cast<float>(i) + 0.5f);
    host::SceneObject* target = Tappable(t.name, panel, {0, 1}, {x, -450}, {kTargetWidth, 236}, view, t.action);
    Picture("Circle", target, {0.5f, 1}, {0, -72}, {144, 144}, circle);
    Picture("Icon", target, {0.5f, 1}, {0, -72}, {72, 72}, render::SymbolicIcon(t.icon, theme.text));
    Label("Caption", target, {0.5f, 0}, {0, 36}, {kTargetWidth, 48}, t.caption, theme.captionSize,
          theme.secondary, ui::FontStyle::Normal);
  }

  host::SceneObject* cancel =
      Tappable("Cancel", panel, {0.5f, 1}, {0, -652}, {360, theme.minTouch}, view, &ShareSheetView::Cancel);
  Label("Label", cancel, {0.5f, 0.5f}, {0, 0}, {360, 64}, "Cancel", theme.buttonLabelSize, theme.primary,
        ui::FontStyle::Bold);
}

}  // namespace

// ---------------------------------------------------------------- the view

void ShareSheetView::Update() {
  // The sum keeps growing after the slide is over; EaseOut clamps it, so the panel then stays
  // where it is.
  shown += host::Host::Instance().UnscaledDeltaTime();
  Slide();
}

// Sets position and scrim from the time shown alone, so both Update and a relayout can call it at
// any moment. At k = 0 the panel is one panel height below its rest, at 0.875 an eighth of it. The
// Refs are still empty during the layout pass inside Show, and that call moves nothing.
void ShareSheetView::Slide() {
  const float k = EaseOut(shown / InAppShareSheet::kSlideSeconds);
  if (ui::RectTransform* p = panel.Get()) p->AnchoredPosition({0, rest - panelHeight * (1 - k)});
  if (ui::Image* s = scrim.Get()) s->Color({kScrim.r, kScrim.g, kScrim.b, kScrim.a * k});
}

void ShareSheetView::Launch(const char* target, const std::vector<std::string>& argv) {
  // A launch function in the actions takes the place of the real process start. Either one returns
  // 0 on success or an error number that strerror can name.
  const int e = actions && actions->launch ? actions->launch(argv) : host::SpawnDetached(argv);
  if (e != 0) host::Log(std::string("Share: ") + target + " not started, " + argv[0] + ": " + std::strerror(e));
  // The sheet closes even when the program did not start; the log line is then the only sign. It
  // comes last because it destroys the object this view belongs to.
  Dismiss();
}

void ShareSheetView::Email() {
  // Subject, text and path are separate elements of the argument list, so none of them is quoted
  // or escaped here.
  Launch("Email", {"xdg-email", "--subject", subject, "--body", text, "--attach", file});
}

void ShareSheetView::Open() { Launch("Open", {"xdg-open", file}); }

void ShareSheetView::ShowInFolder() {
  // Opens the folder that holds the picture; the picture itself is not passed on.
  Launch("Show in folder", {"xdg-open", std::filesystem::path(file).parent_path().string()});
}

void ShareSheetView::CopyPath() {
  // Unlike launch, copyText reports success as true.
  const bool ok = actions && actions->copyText ? actions->copyText(file) : SdlCopy(file);
  if (!ok) host::Log("Share: the path could not be put on the clipboard");
  Dismiss();
}

void ShareSheetView::Cancel() { Dismiss(); }

// The view sits on the root canvas object, so this takes the scrim and the panel with it. The
// owner is not told: its root_ simply yields null from then on.
void ShareSheetView::Dismiss() { host::Host::Instance().Destroy(&sceneObject()); }

// ---------------------------------------------------------------- the sheet

InAppShareSheet::InAppShareSheet(Actions actions) : actions_(std::make_shared<const Actions>(std::move(actions))) {}

// Does not call Close. The view shares ownership of the actions, so its buttons do not depend on
// this object staying alive.
InAppShareSheet::~InAppShareSheet() = default;

void InAppShareSheet::Show(const ShareRequest& request) {
  if (request.Files().empty()) {
    host::Log("Share: nothing to share");
    return;
  }
  Close();  // a new request replaces one still showing
  host::SceneObject* root = ui::kit::MakeCanvas("Share Sheet", ui::Canvas::RenderMode::ScreenSpaceOverlay, kSortingOrder);
  // These fields must be filled before the layout pass runs further down, since building the panel
  // reads the file. Only the first file of a request is shown and shared.
  auto* view = root->AddComponentWith<ShareSheetView>([&](ShareSheetView& v) {
    v.actions = actions_;
    v.file = request.Files().front().path;
    v.subject = request.Subject();
    v.text = request.Text();
    v.panelHeight = kPanelHeight;
  });

  // The scrim covers the screen; a tap on it (outside the panel) closes the sheet.
  host::SceneObject* scrim = Child("Scrim", root);
  auto* scrimRect = scrim->AddComponent<ui::RectTransform>();
  // Anchors at opposite corners with no extra size make the scrim as large as its parent at any
  // screen shape.
  scrimRect->AnchorMin({0, 0});
  scrimRect->AnchorMax({1, 1});
  scrimRect->SizeDelta({0, 0});
  auto* scrimImage = scrim->AddComponent<ui::Image>();
  // Starts clear; Slide raises the alpha along with the panel, up to that of kScrim.
  scrimImage->Color(host::Color::Clear());
  scrim->AddComponent<ui::Button>()->onClick().AddListener(host::Delegate<void()>(view, &ShareSheetView::Cancel));

  host::SceneObject* panel = Child("Panel", root);
  auto* panelRect = panel->AddComponent<ui::RectTransform>();
  // Laid out (and its content built) by the canvas's layout pass, now and on every screen change.
  host::Ref<ShareSheetView> viewRef = view;
  // The callback holds Refs and not plain pointers, and does nothing when the view or the panel is
  // gone.
  host::Ref<host::SceneObject> panelRef = panel;
  root->GetComponent<ui::LayoutPass>()->onLayout = [viewRef, panelRef](const ui::Frame& f) {
    ShareSheetView* v = viewRef.Get();
    host::SceneObject* p = panelRef.Get();
    if (!v || !p) return;
    // A copy of the list, because destroying a child may change the panel's own list during the
    // loop.
    const std::vector<host::SceneObject*> old = p->Children();
    for (host::SceneObject* child : old) host::Host::Instance().Destroy(child);
    auto& rt = ui::RectTransform::Of(*p);
    if (f.Landscape()) {
      rt.AnchorMin({0.5f, 0.5f});
      rt.AnchorMax({0.5f, 0.5f});
      rt.Pivot({0.5f, 0.5f});
      rt.SizeDelta({kDialogWidth, kPanelHeight});
      // In landscape the panel rests at the centre of the screen, where the anchors and pivot
      // above put it.
      v->rest = 0;
    } else {
      rt.AnchorMin({0, 0});
      rt.AnchorMax({1, 0});
      rt.Pivot({0.5f, 0});
      rt.SizeDelta({0, kPanelHeight});
      // The strip below the safe area: with a height of 2340 and a safe bottom of 2300 the sheet
      // rests 40 units up. Without a strip it rests on the edge.
      v->rest = f.safe.Bottom() < f.height ? f.height - f.safe.Bottom() : 0;
    }
    BuildPanel(p, v, v->file);
    // The rest position may just have changed, so the panel is put back at the right point of its
    // slide, without starting it over.
    v->Slide();
  };
  root->GetComponent<ui::LayoutPass>()->Run();
  view->panel = panelRect;
  view->scrim = scrimImage;
  root_ = root;
  host::Log("Share sheet shown: " + view->file);
}

// Returns whether a sheet was there to close. One already dismissed by a tap gives a null root and
// false, so calling this twice, or before the first Show, is harmless.
bool InAppShareSheet::Close() {
  host::SceneObject* root = root_.Get();
  root_ = {};
  if (!root) return false;
  host::Host::Instance().Destroy(root);
  return true;
}

bool InAppShareSheet::IsOpen() const { return root_.Get() != nullptr; }

host::SceneObject* InAppShareSheet::Root() const { return root_.Get(); }

}  // namespace capture

// The five methods bound to buttons above, by kTargets, the scrim and the Cancel button. Launch,
// Slide and Dismiss are called directly and are not listed.
HOST_METHODS(capture::ShareSheetView, HOST_METHOD(capture::ShareSheetView, Email),
             HOST_METHOD(capture::ShareSheetView, Open), HOST_METHOD(capture::ShareSheetView, ShowInFolder),
             HOST_METHOD(capture::ShareSheetView, CopyPath), HOST_METHOD(capture::ShareSheetView, Cancel))
