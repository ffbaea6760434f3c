// NWord, NFile, Gradient, NMemory, NPlayClick, NPlaySound.
#include <gtest/gtest.h>

#include <set>

#include "app/screens/gradient.h"
#include "app/screens/n_file.h"
#include "app/screens/n_memory.h"
#include "app/screens/n_play_click.h"
#include "app/screens/n_play_sound.h"
#include "app/screens/n_tool_menu.h"
#include "app/screens/n_word.h"
#include "platform/host/host.h"
#include "platform/host/unused_assets.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/host_fixture.h"

namespace {

using testing_support::HostFixture;

class NWordTest : public HostFixture {
 protected:
  NWord* Make(std::vector<std::string> words) {
    // The setup moves the words out of Make's own parameter, so it must run only once.
    return H().CreateObject("words")->AddComponentWith<NWord>([&](NWord& w) { w.word = std::move(words); });
  }
};

TEST_F(NWordTest, GetWordPicksEachOfTwoAboutHalfTheTimeAndSetsIndex) {
  // A fixed seed makes the counts repeatable. About 1000 of the 2000 picks should be the first
  // word, with a standard deviation near 22, so the bounds of 900 and 1100 leave more than four
  // deviations on either side.
  H().Random().InitState(1234);
  NWord* w = Make({"bone", "skull"});
  int first = 0;
  for (int i = 0; i < 2000; ++i) {
    const std::string picked = w->GetWord();
    ASSERT_TRUE(picked == "bone" || picked == "skull");
    // The index counts from one: 1 for the first word of the list, 2 for the second.
    EXPECT_EQ(w->index, picked == "bone" ? 1 : 2);
    first += picked == "bone";
  }
  EXPECT_GT(first, 900);
  EXPECT_LT(first, 1100);
}

TEST_F(NWordTest, GetWordOnAnEmptyListGivesNothingAndKeepsIndex) {
  NWord* w = Make({});
  w->index = 3;
  EXPECT_EQ(w->GetWord(), "");
  EXPECT_EQ(w->index, 3);
}

TEST_F(NWordTest, TheFirstListSurvivesAndASecondSceneCopyDestroysItself) {
  H().RegisterScene("Next", [this] { Make({"other"}); });
  NWord* first = Make({"kept"});
  // The first list has to start and become the Instance before the second scene brings its copy.
  Step(0.1f);
  EXPECT_EQ(NWord::Instance.Get(), first);
  H().LoadScene("Next");
  Step(0.1f);  // the load
  Step(0.1f);  // the copy starts and destroys its object
  Step(0.1f);
  EXPECT_EQ(NWord::Instance.Get(), first);
  // A single object shows both that the kept list outlived the scene change and that the copy's
  // object is gone.
  ASSERT_EQ(H().Objects().size(), 1u);
  EXPECT_EQ(H().Objects().front()->GetComponent<NWord>()->word, std::vector<std::string>{"kept"});
}

TEST(NFile, TextAssetToListKeepsEveryPieceInOrder) {
  struct Case {
    const char* text;
    std::vector<std::string> pieces;
  };
  // Each newline cuts, so there is one piece more than there are newlines: "a\n\nb\n" has three
  // and gives four pieces, empty ones included. A carriage return is no separator and stays at the
  // end of its piece.
  for (const Case& c : {Case{"", {""}}, Case{"a", {"a"}}, Case{"a\nb", {"a", "b"}}, Case{"\n", {"", ""}},
                        Case{"a\n\nb\n", {"a", "", "b", ""}}, Case{"a\r\nb", {"a\r", "b"}}}) {
    EXPECT_EQ(NFile::TextAssetToList({"words", c.text}), c.pieces) << '"' << c.text << '"';
  }
}

TEST(NFile, RandomStringHasTheLengthAndOnlyTheGivenCharacters) {
  NFile::rng.seed(7);
  const std::string s = NFile::RandomString(4000, "ab9");
  EXPECT_EQ(s.size(), 4000u);
  std::set<char> seen(s.begin(), s.end());
  EXPECT_EQ(seen, (std::set<char>{'a', 'b', '9'}));
  // Each of the three characters should come up about 1333 times in 4000, with a standard
  // deviation near 30; the bounds lie about six deviations away.
  for (char c : {'a', 'b', '9'}) {
    const auto n = std::count(s.begin(), s.end(), c);
    EXPECT_GT(n, 1150) << c;
    EXPECT_LT(n, 1520) << c;
  }
  // A length of zero or less, or an empty set of characters, gives an empty string.
  EXPECT_EQ(NFile::RandomString(0, "ab"), "");
  EXPECT_EQ(NFile::RandomString(-3, "ab"), "");
  EXPECT_EQ(NFile::RandomString(5, ""), "");
  EXPECT_EQ(NFile::RandomString(3, "x"), "xxx");
}

// A gradient on an image; the image's mesh is rebuilt through the modifier when read.
class GradientTest : public HostFixture {
 protected:
  // Blue falls from bottom to top while the other channels rise, so the blend is tested in both
  // directions.
  static constexpr host::Color32 kTop{200, 100, 0, 255};
  static constexpr host::Color32 kBottom{0, 50, 250, 55};
  ui::Image* image = nullptr;
  Gradient* gradient = nullptr;
  void SetUp() override {
    HostFixture::SetUp();
    host::SceneObject* o = H().CreateObject("panel");
    o->AddComponent<ui::RectTransform>()->SizeDelta({100, 40});
    image = o->AddComponent<ui::Image>();
    gradient = o->AddComponentWith<Gradient>([](Gradient& g) {
      g.topColor = kTop;
      g.bottomColor = kBottom;
    });
  }
  static void ExpectColor(host::Color32 got, host::Color32 want) {
    EXPECT_EQ(got.r, want.r);
    EXPECT_EQ(got.g, want.g);
    EXPECT_EQ(got.b, want.b);
    EXPECT_EQ(got.a, want.a);
  }
};

TEST_F(GradientTest, ColoursVerticesByHeightReplacingTheirColour) {
  // Half grey would darken the gradient if the two colours were multiplied; the exact end colours
  // show that it is replaced.
  image->Color({0.5f, 0.5f, 0.5f, 0.5f});
  const ui::Mesh& mesh = image->GetMesh();
  ASSERT_EQ(mesh.vertices.size(), 4u);
  for (const ui::UIVertex& v : mesh.vertices) ExpectColor(v.color, v.position.y > 0 ? kTop : kBottom);
}

TEST_F(GradientTest, BlendsBytewiseInBetween) {
  ui::Mesh mesh;
  // The heights 0 and 10 set the range. At 2.5 the blend is a quarter: green is 50 + 50 / 4 = 62.5
  // and blue is 250 - 250 / 4 = 187.5, cut to 62 and 187.
  for (float y : {0.0f, 10.0f, 2.5f, 5.0f}) mesh.vertices.push_back({{0, y, 0}, {}, {}});
  gradient->ModifyMesh(mesh);
  ExpectColor(mesh.vertices[2].color, {50, 62, 187, 105});  // a quarter up, truncated
  ExpectColor(mesh.vertices[3].color, {100, 75, 125, 155});
}

TEST_F(GradientTest, AFlatElementTakesTheBottomColour) {
  ui::Mesh mesh;
  // All heights are equal, so the range is zero and no fraction can be worked out by dividing by
  // it.
  for (int i = 0; i < 3; ++i) mesh.vertices.push_back({{static_cast<float>(i), 7, 0}, {}, {}});
  gradient->ModifyMesh(mesh);
  for (const ui::UIVertex& v : mesh.vertices) ExpectColor(v.color, kBottom);
}

TEST_F(GradientTest, AnInactiveGradientOrAnEmptyMeshIsLeftAlone) {
  gradient->Enabled(false);
  for (const ui::UIVertex& v : image->GetMesh().vertices) ExpectColor(v.color, {255, 255, 255, 255});
  gradient->Enabled(true);
  ui::Mesh empty;
  // A mesh without vertices has no lowest or highest point to start from, so it is passed in
  // directly.
  gradient->ModifyMesh(empty);
  EXPECT_TRUE(empty.vertices.empty());
  gradient->SetColors(kBottom, kTop);  // the element rebuilds with the new colours
  for (const ui::UIVertex& v : image->GetMesh().vertices) ExpectColor(v.color, v.position.y > 0 ? kBottom : kTop);
}

TEST_F(HostFixture, NMemoryUnloadsUnusedAssetsEveryFrameWhileActive) {
  static int runs = 0;
  static bool registered = false;
  // The lambda captures nothing and counts in a static; the comma expression raises runs and still
  // returns 0. The guard registers it once per process, since a second registration could count
  // each unload twice when the test is repeated.
  if (!registered) host::RegisterAssetUnloader([] { return static_cast<std::size_t>(++runs, 0); });
  registered = true;
  runs = 0;
  host::SceneObject* o = H().CreateObject("memory");
  o->AddComponent<NMemory>();
  o->AddComponent<NToolMenu>();
  Step(0.1f, 3);
  EXPECT_EQ(runs, 3);
  o->SetActive(false);
  Step(0.1f, 3);
  EXPECT_EQ(runs, 3);
}

TEST_F(HostFixture, NPlayClickHooksItsButtonAndPlaysWithoutAnAudioManagerSafely) {
  host::SceneObject* o = H().CreateObject("clicky");
  auto* button = o->AddComponent<ui::Button>();
  o->AddComponent<NPlayClick>();
  o->AddComponentWith<NPlaySound>([](NPlaySound& s) { s.soundName = "pop"; });
  // The component hooks the button when it starts, so a frame must pass before the listener is
  // counted.
  Step(0.1f);
  EXPECT_EQ(button->onClick().ListenerCount(), 1u);
  button->onClick().Invoke();  // the "Canary" template is missing here: logged, nothing played
  o->GetComponent<NPlaySound>()->PlaySound();
  // Getting here without a crash is the result, as no sound is played that could be compared.
  SUCCEED();
}

}  // namespace
