/*
 * Checks the meshes that graphics build from their settings, and when they build them again. The
 * tests change a property on an image, image view or text, call GetMesh and compare corners,
 * texture coordinates and colours in the element's own centred units. MeshVersion and the call
 * counter in TwoTone tell a rebuilt mesh from a cached one. The last test covers the pixel storage
 * and change counter of ui::Texture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/host/host.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/mesh_modifier.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/texture.h"
#include "tests/platform/ui/ui_fixture.h"

namespace {

using host::Color32;
using host::Vector2;

// Paints the vertices from `bottom` (lowest y) to `top` (highest y), as a gradient effect does.
class TwoTone : public ui::MeshModifier {
  HOST_COMPONENT_NO_METHODS(TwoTone, ui::MeshModifier)
  void ModifyMesh(ui::Mesh& mesh) override {
    // Counted before the early return, so the tests can see that a disabled modifier is still
    // called.
    ++calls;
    if (!IsActiveAndEnabled() || mesh.vertices.empty()) return;
    // The extremes must be known before any vertex is painted, hence two passes; starting from the
    // first vertex needs the mesh not to be empty.
    float lo = mesh.vertices[0].position.y, hi = lo;
    for (const auto& v : mesh.vertices) {
      lo = std::min(lo, v.position.y);
      hi = std::max(hi, v.position.y);
    }
    // Exact comparison works because hi and lo are copies of vertex values. A mesh without height
    // has hi equal to lo and turns wholly `top`; vertices in between keep their colour.
    for (auto& v : mesh.vertices) v.color = v.position.y == hi ? top : (v.position.y == lo ? bottom : v.color);
  }
  void Top(Color32 c) {
    top = c;
    // Without this the graphic would keep its cached mesh and the new colour would not show.
    SetGraphicDirty();
  }
  int calls = 0;
  Color32 top{255, 0, 0, 255};
  Color32 bottom{0, 0, 255, 255};
};

class GraphicMeshTest : public ui_test::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    canvas_ = MakeCanvas();
  }
  host::SceneObject* canvas_ = nullptr;
};

TEST_F(GraphicMeshTest, ImageViewMapsItsTextureWindowOntoTheCorners) {
  struct Row {
    const char* what;
    host::Rect window;
    Vector2 lowerLeft, upperRight;
  };
  // The corners are the window's origin and its origin plus size. The flipped window starts at y 1
  // with height -1, so the lower edge reads 1 and the upper edge 1 - 1 = 0.
  const Row rows[] = {
      {"upright", {0, 0, 1, 1}, {0, 0}, {1, 1}},
      {"flipped vertically", {0, 1, 1, -1}, {0, 1}, {1, 0}},
      {"right half", {0.5f, 0, 0.5f, 1}, {0.5f, 0}, {1, 1}},
  };
  host::SceneObject* o = MakeElement("view", canvas_, {0, 0}, {200, 100});
  auto* view = o->AddComponent<ui::ImageView>();
  // MakeElement has already put an Image on the object; switching it off leaves the view as the
  // active graphic.
  o->GetComponent<ui::Image>()->Enabled(false);
  view->SetTexture(std::make_shared<ui::Texture>(4, 2, Color32{1, 2, 3, 4}));
  EXPECT_EQ(view->MainTexture()->Width(), 4);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    view->UvRect(r.window);
    const ui::Mesh& m = view->GetMesh();
    ASSERT_EQ(m.vertices.size(), 4u);
    EXPECT_EQ(m.vertices[0].position, (host::Vector3{-100, -50, 0}));
    EXPECT_EQ(m.vertices[0].uv, r.lowerLeft);
    EXPECT_EQ(m.vertices[2].position, (host::Vector3{100, 50, 0}));
    EXPECT_EQ(m.vertices[2].uv, r.upperRight);
    // Two triangles share the diagonal from corner 0, lower left, to corner 2, upper right.
    EXPECT_EQ(m.indices, (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0}));
  }
}

TEST_F(GraphicMeshTest, MeshIsRebuiltOnlyWhenSomethingDrawnChanged) {
  host::SceneObject* o = MakeElement("img", canvas_, {0, 0}, {100, 100});
  auto* img = o->GetComponent<ui::Image>();
  auto* mod = o->AddComponent<TwoTone>();

  // Builds the mesh once, so that the version and call count taken next describe a filled cache.
  img->GetMesh();
  const auto v0 = img->MeshVersion();
  const int calls0 = mod->calls;
  img->GetMesh();
  EXPECT_EQ(img->MeshVersion(), v0) << "nothing changed";
  EXPECT_EQ(mod->calls, calls0);

  struct Change {
    const char* what;
    void (*apply)(host::SceneObject&);
  };
  // The changes add up on one object: the red from the first row and the green top from the fourth
  // are what the colour checks after the loop rely on.
  const Change changes[] = {
      {"colour", [](host::SceneObject& g) { g.GetComponent<ui::Image>()->Color({1, 0, 0, 1}); }},
      {"size", [](host::SceneObject& g) { ui::RectTransform::Of(g).SizeDelta({50, 80}); }},
      {"texture", [](host::SceneObject& g) { g.GetComponent<ui::Image>()->SetTexture(std::make_shared<ui::Texture>(1, 1)); }},
      {"modifier setting", [](host::SceneObject& g) { g.GetComponent<TwoTone>()->Top({0, 255, 0, 255}); }},
      {"modifier switched off", [](host::SceneObject& g) { g.GetComponent<TwoTone>()->Enabled(false); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    const auto before = img->MeshVersion();
    const int callsBefore = mod->calls;
    c.apply(*o);
    img->GetMesh();
    // Exactly one more: a change may not be missed, nor cause two rebuilds.
    EXPECT_EQ(img->MeshVersion(), before + 1);
    EXPECT_EQ(mod->calls, callsBefore + 1) << "the modifier sees every rebuild";
  }
  // Switched off: the modifier is still called but leaves the plain colour.
  EXPECT_EQ(img->GetMesh().vertices[1].color, (Color32{255, 0, 0, 255}));
  // Switching the modifier back on must also drop the cached mesh, or the next line would still
  // see plain red.
  mod->Enabled(true);
  EXPECT_EQ(img->GetMesh().vertices[1].color, (Color32{0, 255, 0, 255}));  // upper-left: top
  EXPECT_EQ(img->GetMesh().vertices[0].color, (Color32{0, 0, 255, 255}));  // lower-left: bottom
}

TEST_F(GraphicMeshTest, TextAlignmentPlacesTheGlyphsInItsRectangle) {
  host::SceneObject* o = H().CreateObject("label");
  o->SetParent(canvas_);
  ui::RectTransform::Of(*o).SizeDelta({200, 100});
  auto* text = o->AddComponent<ui::Text>();
  text->FontSize(10);  // estimate: 6 units per character, lines 10 high
  text->Content("ab c");

  struct Row {
    ui::TextAnchor anchor;
    float firstX, lastRight, bottom;
  };
  const Row rows[] = {
      {ui::TextAnchor::MiddleCenter, -12, 12, -5},
      {ui::TextAnchor::MiddleRight, 76, 100, -5},
      {ui::TextAnchor::UpperLeft, -100, -76, 40},
      {ui::TextAnchor::LowerCenter, -12, 12, -50},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.anchor));
    text->Alignment(r.anchor);
    const ui::Mesh& m = text->GetMesh();
    ASSERT_EQ(m.vertices.size(), 12u) << "three visible glyphs, the space draws nothing";
    EXPECT_NEAR(m.vertices[0].position.x, r.firstX, 1e-4f);
    EXPECT_NEAR(m.vertices.back().position.x, r.lastRight, 1e-4f);
    EXPECT_NEAR(m.vertices[0].position.y, r.bottom, 1e-4f);
  }
  text->Content("a\nb");
  text->Alignment(ui::TextAnchor::UpperLeft);
  const ui::Mesh& two = text->GetMesh();
  ASSERT_EQ(two.vertices.size(), 8u);
  // Vertex 4 is the first corner of the second glyph; its bottom is one 10 unit line below the
  // first, 40 - 10 = 30.
  EXPECT_NEAR(two.vertices[4].position.y, 30, 1e-4f) << "second line one line lower";
}

TEST_F(GraphicMeshTest, InstalledTextLayoutReplacesTheEstimateForEveryText) {
  host::SceneObject* o = H().CreateObject("label");
  o->SetParent(canvas_);
  auto* text = o->AddComponent<ui::Text>();
  text->Content("hello");
  // Five letters with four corners each; the built-in estimate has no atlas, so there is no
  // texture yet.
  EXPECT_EQ(text->GetMesh().vertices.size(), 20u);
  EXPECT_EQ(text->MainTexture(), nullptr);

  ui::Text::SetLayoutFunction([](const ui::TextLayoutInput& in, ui::TextLayoutOutput& out) {
    // Static, so repeated layouts hand out the same atlas texture.
    static const auto atlas = std::make_shared<const ui::Texture>(8, 8);
    // One glyph for the whole text, as wide as its character count, so a result from this function
    // cannot be mistaken for the estimate: "hello" gives 4 vertices and a right edge at 5.
    out.glyphs = {{{0, 0, static_cast<float>(in.text.size()), 1}, {0, 0, 0.5f, 0.5f}}};
    out.atlas = atlas;
  });
  const ui::Mesh& m = text->GetMesh();
  ASSERT_EQ(m.vertices.size(), 4u) << "rebuilt with the new layout without any change to the text";
  EXPECT_EQ(m.vertices[2].position.x, 5);
  EXPECT_EQ(m.vertices[2].uv, (Vector2{0.5f, 0.5f}));
  ASSERT_NE(text->MainTexture(), nullptr);
  EXPECT_EQ(text->MainTexture()->Width(), 8);
}

TEST_F(GraphicMeshTest, TextureStoresRowsTopFirstAndCountsChanges) {
  ui::Texture t(3, 2);
  const auto v = t.Version();
  t.SetPixel(2, 0, {9, 9, 9, 9});
  t.SetPixel(5, 5, {1, 1, 1, 1});  // outside: ignored
  t.MarkChanged();
  // Index 2 is the end of the first stored row. With rows stored bottom first, the pixel (2, 0) of
  // this 3 by 2 texture would be at index 5.
  EXPECT_EQ(t.Pixels()[2], (Color32{9, 9, 9, 9}));
  EXPECT_EQ(t.GetPixel(5, 5), (Color32{0, 0, 0, 0}));
  EXPECT_GT(t.Version(), v);
  // Zero and negative sizes must leave an empty texture.
  t.Resize(0, -1);
  EXPECT_TRUE(t.Pixels().empty());
}

}  // namespace
