/*
 * Checks how text is wrapped and shortened to a width, first through the static Fit call and then
 * through the component that refits a label's content as frames pass. Both tests reset the layout
 * function to the built-in estimate, so the expected breaks follow from counting characters.
 */
#include <gtest/gtest.h>

#include "app/scenes/fit_text.h"
#include "platform/host/host.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/host_fixture.h"

namespace {

class FitTextTest : public testing_support::HostFixture {};

// With the built-in layout estimate every character is 0.6 x the font size wide: at size 10,
// 6 units, so a width of 60 holds ten characters.
TEST_F(FitTextTest, BreaksAtSpacesAndCutsTheLastLineWithAnEllipsis) {
  ui::Text::SetLayoutFunction(nullptr);
  auto* label = H().CreateObject("Label")->AddComponent<ui::Text>();
  label->FontSize(10);
  struct Case {
    const char* text;
    int lines;
    const char* fitted;
  };
  // The last line keeps the words that fit, then loses characters until the ellipsis fits too.
  // "three four" is exactly ten characters and stays whole, but with more text after it becomes
  // "three fou" plus the ellipsis, again ten.
  const Case cases[] = {
      {"short", 1, "short"},
      {"two words", 1, "two words"},
      {"one two three four", 1, "one two\u2026"},
      {"one two three four", 2, "one two\nthree four"},
      {"one two three four five six", 2, "one two\nthree fou\u2026"},
      {"unbreakablewordhere", 1, "unbreakab\u2026"},
      {"  spaced   out  ", 1, "spaced out"},
      {"", 1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(scenes::FitText::Fit(*label, c.text, 60, c.lines), c.fitted) << c.text;
}

TEST_F(FitTextTest, RefitsWhatAnotherComponentWritesAndLeavesItsOwnResultAlone) {
  ui::Text::SetLayoutFunction(nullptr);
  host::SceneObject* o = H().CreateObject("Label");
  auto& rt = *o->AddComponent<ui::RectTransform>();
  // The component takes its width from this rectangle: 60 units, ten characters.
  rt.SizeDelta({60, 20});
  auto* label = o->AddComponent<ui::Text>();
  label->FontSize(10);
  o->AddComponent<scenes::FitText>()->maxLines = 1;
  label->Content("a headline far too long");
  Step(0.1f);
  EXPECT_EQ(label->Content(), "a headlin\u2026");
  // A second frame with no new content shows that the shortened text is not shortened again.
  Step(0.1f);
  EXPECT_EQ(label->Content(), "a headlin\u2026") << "its own result stays";
  label->Content("fits");
  Step(0.1f);
  EXPECT_EQ(label->Content(), "fits");
}

}  // namespace
