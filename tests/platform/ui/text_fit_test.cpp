#include <gtest/gtest.h>

#include "platform/host/host.h"
#include "platform/ui/rect_transform.h"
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

}  // namespace
