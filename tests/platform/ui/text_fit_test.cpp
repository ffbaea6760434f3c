#include <gtest/gtest.h>

#include "platform/host/host.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/text_fit.h"
#include "tests/support/host_fixture.h"

namespace {

class TextFitTest : public testing_support::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    ui::Text::SetLayoutFunction(nullptr);
  }
};

// With the built-in layout estimate every character is 0.6 x the font size wide and a line is
// the font size tall: at size 10, 6 units and 10 units. Lines are fitted to 96 % of the width
// (room for the renderer's hinting), so a width of 60 holds nine characters.
TEST_F(TextFitTest, BreaksAtSpacesToTheBoxAndCutsTheLastLineWithAnEllipsis) {
  auto* label = H().CreateObject("Label")->AddComponent<ui::Text>();
  label->FontSize(10);
  struct Case {
    const char* text;
    host::Vector2 box;
    int maxLines;
    const char* fitted;
  };
  const Case cases[] = {
      {"short", {60, 10}, 0, "short"},
      {"two words", {60, 10}, 0, "two words"},
      {"one two three four", {60, 10}, 0, "one two\u2026"},
      {"one two three four", {60, 20}, 0, "one two\nthree fo\u2026"},
      {"one two three four", {60, 30}, 0, "one two\nthree\nfour"},
      {"one two three four", {60, 30}, 2, "one two\nthree fo\u2026"},
      {"unbreakablewordhere", {60, 30}, 0, "unbreaka\u2026"},
      {"  spaced   out  ", {66, 10}, 0, "spaced out"},
      {"one line always shows", {60, 4}, 0, "one line\u2026"},
      {"", {60, 10}, 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::TextFit::Fit(*label, c.text, c.box, c.maxLines), c.fitted) << c.text << " in " << c.box.y;
}

TEST_F(TextFitTest, RefitsWhatAnotherComponentWritesAndWhenTheBoxChanges) {
  host::SceneObject* o = H().CreateObject("Label");
  auto& rt = *o->AddComponent<ui::RectTransform>();
  rt.SizeDelta({60, 10});
  auto* label = o->AddComponent<ui::Text>();
  label->FontSize(10);
  o->AddComponent<ui::TextFit>();
  label->Content("a headline far too long");
  Step(0.1f);
  EXPECT_EQ(label->Content(), "a headli\u2026");
  Step(0.1f);
  EXPECT_EQ(label->Content(), "a headli\u2026") << "its own result stays";
  rt.SizeDelta({200, 10});
  Step(0.1f);
  EXPECT_EQ(label->Content(), "a headline far too long") << "a wider box shows the text as written again";
  label->Content("fits");
  Step(0.1f);
  EXPECT_EQ(label->Content(), "fits");
}

int g_layouts = 0;
void CountedLayout(const ui::TextLayoutInput& in, ui::TextLayoutOutput& out) {
  ++g_layouts;
  ui::EstimateTextLayout(in, out);
}

// A label cycling through a few texts is measured once per text: the fits are remembered by the
// text, the box and the font, so a new box or font size is fitted anew.
TEST_F(TextFitTest, ATextSeenBeforeIsNotMeasuredAgain) {
  ui::Text::SetLayoutFunction(&CountedLayout);
  host::SceneObject* o = H().CreateObject("Label");
  auto& rt = *o->AddComponent<ui::RectTransform>();
  rt.SizeDelta({60, 10});
  auto* label = o->AddComponent<ui::Text>();
  label->FontSize(10);
  o->AddComponent<ui::TextFit>();
  const char* const cycle[] = {"LOADING.", "LOADING..", "LOADING...", "LOADING...."};
  const char* const fitted[] = {"LOADING.", "LOADING..", "LOADING.\u2026", "LOADING.\u2026"};
  auto showAll = [&] {
    for (std::size_t i = 0; i < std::size(cycle); ++i) {
      label->Content(cycle[i]);
      Step(0.1f);
      EXPECT_EQ(label->Content(), fitted[i]) << cycle[i];
    }
  };
  showAll();
  ASSERT_GT(g_layouts, 0);
  g_layouts = 0;
  showAll();
  EXPECT_EQ(g_layouts, 0) << "every text of the cycle was fitted before";

  label->FontSize(5);
  label->Content("LOADING...");
  Step(0.1f);
  EXPECT_EQ(label->Content(), "LOADING...") << "a smaller font holds it whole";
  EXPECT_GT(g_layouts, 0);
  rt.SizeDelta({20, 10});
  Step(0.1f);
  EXPECT_EQ(label->Content(), "LOADI\u2026") << "a narrower box is fitted anew";
  ui::Text::SetLayoutFunction(nullptr);
}

}  // namespace
