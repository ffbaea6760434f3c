/*
 * Checks that drawing only the damaged strips leaves the same picture as drawing the whole frame.
 * FrameDamage is tried first by itself on made-up draw lists. The fixture tests then step a real
 * renderer, change the scene between frames and look at the damage, the counters and the
 * framebuffer. The damage belongs to the latest frame and FullRedraw renders a frame of its own,
 * so a test has to read the damage before it calls FullRedraw.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/capture/screen_grab.h"
#include "platform/render/camera.h"
#include "platform/render/grayscale_effect.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_compositor.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tests/platform/render/test_textures.h"
#include "tests/support/host_fixture.h"

namespace {

using render_test::kBlue;
using render_test::kGreen;
using render_test::kRed;

// Where two pictures first differ, or "same".
std::string FirstDifference(const std::vector<std::uint32_t>& got, const std::vector<std::uint32_t>& want, int width) {
  // Equal sizes are needed before the loop, which uses one index for both pictures. The width
  // serves only to name the place: index 85 at width 40 is pixel 5,2.
  if (got.size() != want.size()) return "sizes " + std::to_string(got.size()) + " and " + std::to_string(want.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    if (got[i] != want[i])
      return "pixel " + std::to_string(i % width) + "," + std::to_string(i / width);
  return "same";
}

// A small screen with a bit of everything a frame can change: a coloured picture under a grey
// effect, a plain panel, a rotated textured card and a text over the effects. Strips of 8 rows.
class DamageScene : public testing_support::HostFixture {
 public:
  static constexpr int kWidth = 40, kHeight = 96;

  void SetUp() override {
    HostFixture::SetUp();
    H().Screen().width = kWidth;
    H().Screen().height = kHeight;
    renderer_ = std::make_unique<render::Renderer>(std::make_unique<render::UiCompositor>());
    renderer_->Install();
    // 96 rows in strips of 8 make 12 strips, so a small change can leave most of the screen
    // undamaged.
    renderer_->StripRows(8);

    host::SceneObject* cam = H().CreateObject("Main Camera");
    cam->AddComponent<render::Camera>()->backgroundColor = {0.2f, 0.1f, 0.3f, 1};
    grey_ = cam->AddComponent<CamFX_Colors_GrayScale>();

    host::SceneObject* back = Canvas(ui::Canvas::RenderMode::ScreenSpaceCamera);
    // Kept as a member so that a test can change the pixels and filter of the texture while photo_
    // shows it.
    picture_ = render_test::Quadrants();
    photo_ = Element<ui::ImageView>(back, {0, 20}, {30, 30});
    photo_->SetTexture(picture_);
    // Positions count upwards from the middle of the screen, row 48. With y = -30 and a height of
    // 10 the panel covers rows 73 to 83, which lie in strips 9 and 10.
    panel_ = Element<ui::Image>(back, {0, -30}, {20, 10}, {0.9f, 0.5f, 0.1f, 1});

    host::SceneObject* front = Canvas(ui::Canvas::RenderMode::ScreenSpaceOverlay);
    card_ = Element<ui::ImageView>(front, {-8, -10}, {10, 12});
    card_->SetTexture(render_test::Quadrants());
    card_->transform().LocalEulerAngles({0, 0, 30});
    label_ = Element<ui::Text>(front, {0, -40}, {40, 14}, {0, 1, 0, 1});
    label_->Content("AB");
    label_->FontSize(10);
  }
  void TearDown() override {
    // The renderer was made after the base fixture was set up, so it goes before that is torn
    // down.
    renderer_.reset();
    HostFixture::TearDown();
  }

  host::SceneObject* Canvas(ui::Canvas::RenderMode mode) {
    host::SceneObject* o = H().CreateObject("Canvas");
    o->AddComponent<ui::RectTransform>();
    o->AddComponent<ui::Canvas>()->SetRenderMode(mode);
    return o;
  }
  template <class G>
  G* Element(host::SceneObject* parent, host::Vector2 position, host::Vector2 size, host::Color color = {1, 1, 1, 1}) {
    host::SceneObject* o = H().CreateObject("Element");
    o->SetParent(parent);
    auto* rt = o->AddComponent<ui::RectTransform>();
    rt->SizeDelta(size);
    rt->AnchoredPosition(position);
    G* g = o->AddComponent<G>();
    g->Color(color);
    return g;
  }

  // Returns a copy, since the next frame draws into the same framebuffer.
  std::vector<std::uint32_t> Picture() const {
    const render::Framebuffer& fb = renderer_->Target();
    return {fb.Pixels(), fb.Pixels() + fb.PixelCount()};
  }
  // The same scene drawn whole over a framebuffer scribbled on first, without stepping time.
  std::vector<std::uint32_t> FullRedraw() {
    // These are the pixels built up by partial redraws. They are put back at the end, so that
    // later frames go on from them; otherwise this check would itself repair a strip that an
    // earlier frame had left stale.
    const std::vector<std::uint32_t> kept = Picture();
    // The scribble makes a pixel that the full redraw fails to cover show up as a difference,
    // where the old picture would have hidden it.
    renderer_->Target().Clear({1, 2, 3, 255});
    renderer_->Invalidate();
    renderer_->RenderFrame();
    EXPECT_TRUE(renderer_->Damage().Whole());
    std::vector<std::uint32_t> whole = Picture();
    std::copy(kept.begin(), kept.end(), renderer_->Target().Pixels());
    return whole;
  }
  void Frame() { Step(1.0f / 60); }

  std::unique_ptr<render::Renderer> renderer_;
  CamFX_Colors_GrayScale* grey_ = nullptr;
  std::shared_ptr<ui::Texture> picture_;
  ui::ImageView* photo_ = nullptr;
  ui::Image* panel_ = nullptr;
  // One entry in the list of changes destroys this object, so no entry after that one may use the
  // pointer.
  ui::ImageView* card_ = nullptr;
  ui::Text* label_ = nullptr;
};

// Draw lists of one frame and the next, and the strips (ten rows each) the change damages.
TEST(FrameDamage, DamagesTheStripsOfTheDrawsThatDiffer) {
  // A draw named by a number, over rows [y, y + rows).
  auto draw = [](int id, int y, int rows) {
    // The number goes into the colour, so two keys made here differ when either the number or the
    // rows differ.
    render::DrawList::Key k;
    k.kind = 1;
    k.colour[0] = static_cast<float>(id);
    k.bounds = {0, y, 10, rows};
    return k;
  };
  const auto a = draw(1, 0, 10), b = draw(2, 20, 10), c = draw(3, 40, 10), d = draw(4, 80, 10);
  // bMoved keeps b's number on other rows, while aRecoloured keeps a's rows under another number.
  const auto x = draw(5, 60, 5), bMoved = draw(2, 30, 10), aRecoloured = draw(9, 0, 10);
  using List = std::vector<render::DrawList::Key>;
  struct Case {
    const char* what;
    List before, now;
    const char* strips;  // one character a strip: 1 damaged
  };
  // A changed draw damages the strips where it was and those where it is now: b going from row 20
  // to row 30 marks strips 2 and 3. Draws that only shift in the list, as c and d do when x comes
  // in before them, must stay unmarked.
  const Case cases[] = {
      {"nothing changed", {a, b, c, d}, {a, b, c, d}, "0000000000"},
      {"one moved", {a, b, c, d}, {a, bMoved, c, d}, "0011000000"},
      {"first and last changed, the ones between kept", {a, b, c, d}, {aRecoloured, b, c, draw(4, 90, 10)}, "1000000011"},
      {"one added between", {a, b, c, d}, {a, b, x, c, d}, "0000001000"},
      {"one removed", {a, b, c, d}, {a, c, d}, "0010000000"},
      {"added at the end", {a}, {a, d}, "0000000010"},
      {"all gone", {a, d}, {}, "1000000010"},
      {"one added and another changed", {a, b, c}, {aRecoloured, x, b, c}, "1000001000"},
  };
  for (const Case& t : cases) {
    // A new object for each case, so no damage carries over. Begin sets 100 rows in strips of 10,
    // hence the ten characters.
    render::FrameDamage damage;
    damage.Begin(100, 10);
    damage.Compare(t.before, t.now);
    std::string got;
    for (int i = 0; i < damage.Strips(); ++i) got += damage.Strip(i) ? '1' : '0';
    EXPECT_EQ(got, t.strips) << t.what;
  }
}

TEST_F(DamageScene, FirstFrameIsDrawnWholeAndAStillOneDrawsNothing) {
  Frame();
  EXPECT_TRUE(renderer_->Damage().Whole());
  EXPECT_EQ(renderer_->FramesDrawn(), 1);
  // Read after the first frame; the two still frames that follow must leave this count and
  // FramesDrawn where they are.
  const std::uint64_t strips = renderer_->StripsDrawn();
  const std::vector<std::uint32_t> first = Picture();
  Frame();
  Frame();
  EXPECT_TRUE(renderer_->Damage().None());
  EXPECT_TRUE(renderer_->DamagedRows().empty());
  EXPECT_EQ(renderer_->FramesDrawn(), 1);
  EXPECT_EQ(renderer_->StripsDrawn(), strips);
  EXPECT_EQ(FirstDifference(Picture(), first, kWidth), "same");
  // The two arguments may be evaluated in either order. That does no harm, because FullRedraw puts
  // the pixels back before it returns.
  EXPECT_EQ(FirstDifference(Picture(), FullRedraw(), kWidth), "same");
}

// After each kind of change the frame draws only some strips (or all, where the change reaches
// every pixel), and what it shows is what a full redraw shows, pixel for pixel.
TEST_F(DamageScene, EveryKindOfChangeRedrawsToTheFullPicture) {
  struct Change {
    const char* what;
    std::function<void(DamageScene&)> apply;
    bool whole;
  };
  // Each change acts on the scene the earlier ones left, so the order counts: the label is
  // switched off before it comes back, the effect goes off and then on, and fade passes through
  // 0.5 to 0.7. The panel stays off once its entry has run.
  const Change changes[] = {
      {"text content", [](DamageScene& s) { s.label_->Content("ABC"); }, false},
      {"text colour", [](DamageScene& s) { s.label_->Color({1, 0, 0, 1}); }, false},
      {"element moves", [](DamageScene& s) { s.panel_->rectTransform().AnchoredPosition({4, -22}); }, false},
      {"rotated card turns", [](DamageScene& s) { s.card_->transform().LocalEulerAngles({0, 0, 50}); }, false},
      {"colour of a panel", [](DamageScene& s) { s.panel_->Color({0.1f, 0.2f, 0.9f, 0.5f}); }, false},
      {"texture's pixels change",
       [](DamageScene& s) {
         s.picture_->SetPixel(0, 0, kGreen);
         s.picture_->MarkChanged();
       },
       false},
      {"texture filter", [](DamageScene& s) { s.picture_->Filter(ui::Texture::FilterMode::Bilinear); }, false},
      {"element removed", [](DamageScene& s) { s.label_->sceneObject().SetActive(false); }, false},
      {"element back", [](DamageScene& s) { s.label_->sceneObject().SetActive(true); }, false},
      {"element destroyed", [](DamageScene& s) { host::Host::Instance().Destroy(&s.card_->sceneObject()); }, false},
      {"draw order", [](DamageScene& s) { s.photo_->sceneObject().SetAsLastSibling(); }, false},
      // The grey one-pass path needs the camera picture alone: a frame that gains or loses that
      // is drawn whole, every strip the same way.
      {"camera layer loses a draw", [](DamageScene& s) { s.panel_->sceneObject().SetActive(false); }, true},
      {"effect off", [](DamageScene& s) { s.grey_->Enabled(false); }, true},
      {"effect on", [](DamageScene& s) { s.grey_->Enabled(true); }, true},
      {"effect parameter", [](DamageScene& s) { s.grey_->fade = 0.5f; }, true},
      // Now the effect runs per pixel (no longer a luminance table).
      {"per-pixel effect's parameter", [](DamageScene& s) { s.grey_->fade = 0.7f; }, true},
      {"resize", [](DamageScene&) { host::Host::Instance().Screen().height = kHeight - 16; }, true},
      {"screen changes at the same size",
       [](DamageScene&) {
         host::ScreenInfo screen = host::Host::Instance().Screen();
         screen.dpi += 1;
         host::Host::Instance().SetScreen(screen);
       },
       true},
  };
  // The first frame is drawn whole whatever the scene holds. Without it the first entry would
  // report whole damage in place of a few strips.
  Frame();
  for (const Change& c : changes) {
    c.apply(*this);
    Frame();
    // This is a reference to the renderer's own damage, so both checks on it come before
    // FullRedraw, which marks the whole frame.
    const render::FrameDamage& damage = renderer_->Damage();
    EXPECT_FALSE(damage.None()) << c.what;
    EXPECT_EQ(damage.Whole(), c.whole) << c.what << ": " << damage.DamagedStrips() << " of " << damage.Strips();
    EXPECT_EQ(FirstDifference(Picture(), FullRedraw(), renderer_->Target().Width()), "same") << c.what;
    // With no further change this frame must find nothing to draw, which shows that the change was
    // taken in once and is not reported again.
    Frame();
    EXPECT_TRUE(renderer_->Damage().None()) << "nothing more after " << c.what;
  }
}

TEST_F(DamageScene, DamagedRowsAreRunsOfWholeStrips) {
  Frame();
  panel_->rectTransform().AnchoredPosition({0, 10});  // from rows 73..83 to rows 33..43
  Frame();
  // Each run is a first row and a row count. Rows 33 to 43 touch the strips at 32 and 40, and rows
  // 73 to 83 those at 72 and 80, so ten rows widen to 16 each time. The runs stay apart because
  // the strips between them are undamaged.
  const std::vector<render::FrameDamage::RowRun> want = {{32, 16}, {72, 16}};
  EXPECT_EQ(renderer_->DamagedRows(), want);
}

TEST_F(DamageScene, WithoutTrackingEveryFrameIsDrawnWhole) {
  // Nothing changes between the two frames, so with tracking on the second would draw nothing and
  // the count would stay at 1.
  renderer_->DamageTracking(false);
  Frame();
  Frame();
  EXPECT_TRUE(renderer_->Damage().Whole());
  EXPECT_EQ(renderer_->FramesDrawn(), 2);
}

// A capture at the end of a frame that drew nothing still reads the whole, current picture.
TEST_F(DamageScene, CaptureAfterAStillFrameIsTheCompleteFrame) {
  Frame();
  // The changed text makes the second frame a partial one, so the picture captured later holds
  // strips drawn in different frames.
  label_->Content("XY");
  Frame();
  std::optional<capture::ScreenPixels> shot;
  // The callback runs inside the Frame call below and writes to `shot` by reference, so `shot` has
  // to live until that call returns.
  capture::RunAtEndOfFrame([&] { shot = capture::GrabScreen(); });
  Frame();
  // Confirms that the frame with the capture really drew nothing; otherwise the comparison would
  // not cover the still case.
  ASSERT_TRUE(renderer_->Damage().None());
  ASSERT_TRUE(shot.has_value());
  EXPECT_EQ(shot->width, kWidth);
  EXPECT_EQ(shot->height, kHeight);
  EXPECT_EQ(FirstDifference(shot->pixels, FullRedraw(), kWidth), "same");
  // Comes last, because the comparison above still reads the pixels.
  shot->Recycle();
}

}  // namespace
