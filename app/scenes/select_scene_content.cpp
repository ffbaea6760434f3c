/*
 * Lays out the item selection screen: six cards, a native ad, and a button that goes on to the
 * scan scene. The box functions at the top compute places from the frame alone and build on each
 * other, so a change to the card grid also moves the ad below it in portrait. A tap on a card
 * reaches two listeners, the card's own SelectItem and the one ItemChoice shared by all cards,
 * which holds their borders. The continue button starts the fade and the delayed load from the
 * same click.
 */
#include "app/scenes/app_scenes.h"

#include <algorithm>

#include "app/scenes/decor.h"
#include "app/scenes/items.h"
#include "app/scenes/native_ad_card.h"
#include "app/scenes/app_services.h"
#include "app/scenes/scene_kit.h"
#include "platform/ui/rect_transform.h"
#include "app/screens/n_load_level.h"
#include "app/screens/select_item.h"
#include "app/screens/select_scene.h"
#include "platform/host/host.h"
#include "app/scenes/theme.h"

namespace scenes {
namespace th = scenes::theme;
namespace {

constexpr float kBar = 176;

// Portrait: two columns of 468 x 480 under the bar. Landscape: three columns on the left two
// thirds, as large as fit above the banner strip (at most 560 x 420).
look::Box ItemCard(const look::Frame& f, std::size_t i) {
  const float top = f.safe.y + kBar + (f.Landscape() ? 24 : 40);
  if (!f.Landscape()) {
    const look::Box c = look::Column(f);
    constexpr float kW = 468, kH = 460, kRowGap = 32, kColGap = 48;
    // The portrait grid fills the 1080 unit column exactly: 48 + 468 + 48 + 468 + 48. Card 3 is in
    // column 1 and row 1, so it stands 516 units right of card 0 and 492 below it.
    return {c.x + 48 + static_cast<float>(i % 2) * (kW + kColGap), top + static_cast<float>(i / 2) * (kH + kRowGap), kW, kH};
  }
  constexpr float kGap = 32;
  const float bottom = f.safe.Bottom() - look::BannerStrip(f) - 24;
  const float left = f.safe.x + 48, right = f.safe.x + f.safe.w * 2 / 3;
  // Two rows share the height between bar and banner strip; the width then takes the smallest of
  // 560, a third of the room and 4:3 of the height. With 752 units of height, h is 360 and w at
  // most 480.
  const float h = std::min(420.0f, (bottom - top - kGap) / 2);
  const float w = std::min({560.0f, (right - left - 2 * kGap) / 3, h * 4 / 3});
  // Centres the three columns in what the width limit leaves over: 1512 units of room and cards of
  // 480 need 1504, so the grid starts 4 units in.
  const float x0 = left + (right - left - (3 * w + 2 * kGap)) / 2;
  return {x0 + static_cast<float>(i % 3) * (w + kGap), top + static_cast<float>(i / 3) * (h + kGap), w, h};
}

// Gives a position and a width for the right third; the height is 0, and the continue button sets
// its own.
look::Box SideColumn(const look::Frame& f) {
  const float x = f.safe.x + f.safe.w * 2 / 3 + 24;
  return {x, f.safe.y + kBar + 24, f.safe.Right() - 48 - x, 0};
}

look::Box CardBox(const look::Frame& f) {
  if (f.Landscape()) return SideColumn(f);
  // Card 5 is the last of the six, in the third portrait row, so the ad starts 32 units under the
  // grid. A different number of items needs a different index here.
  const look::Box last = ItemCard(f, 5);
  const look::Box c = look::Column(f);
  return {c.x + 48, last.Bottom() + 32, c.w - 96, 0};
}

}  // namespace

void BuildSelectScene() {
  host::Host& host = host::Host::Instance();
  SceneBase base = BuildSceneBase(false);
  host::SceneObject* canvas = base.front;
  // Made before everything else on the canvas, so it lies beneath the cards and the bar.
  ui::Image* ground = look::Fill("Selection Ground", canvas)->AddComponent<ui::Image>();
  ground->Color(host::ToColor(th::kGround));
  ground->RaycastTarget(false);

  host::SceneObject* bar = look::TopBar(canvas, kBar, th::kSurface);
  BackButton(bar, kEnterScene);
  look::TextStyle heading{th::kHeadingSize, th::kBone, ui::FontStyle::Bold, ui::TextAnchor::MiddleLeft};
  // The 176 units on the left keep the heading clear of the back button; a safe width of 1080
  // leaves 856 for the text.
  look::Label("Heading", bar, look::Spot([](const look::Frame& f) { return look::Box{176, 40, f.safe.w - 176 - 48, 96}; }),
              "What do you want to scan?", heading, 1);

  host::SceneObject* choiceObject = host.CreateObject("Item Choice");
  auto* choice = choiceObject->AddComponent<ItemChoice>();
  using Listener = void (ItemChoice::*)();
  // Listeners take no argument, so the card's position is carried by the choice of method. The
  // table has six entries and is indexed by the loop below, so kItems must not grow past it
  // without a new method and entry.
  static constexpr Listener kChoose[] = {&ItemChoice::Choose0, &ItemChoice::Choose1, &ItemChoice::Choose2,
                                         &ItemChoice::Choose3, &ItemChoice::Choose4, &ItemChoice::Choose5};
  for (std::size_t i = 0; i < kItems.size(); ++i) {
    const ItemInfo& item = kItems[i];
    // Takes i by value, because the layout rules run again after the loop has ended.
    auto size = [i](const look::Frame& f) { return ItemCard(f, i); };
    ui::Image* card = look::Panel(std::string("Item ") + item.name, canvas, look::Spot(size), th::kCardRadius,
                                  th::kSurface, th::kHairline, 2);
    host::SceneObject* c = &card->sceneObject();
    // The picture on top, the label under it, in proportion to the card.
    auto picture = [size](const look::Frame& f, float inset) {
      const look::Box b = size(f);
      // The lower 110 units belong to the label. In a card of 468 x 460, inset 22 gives a frame of
      // 424 x 328 and inset 24 a picture of 420 x 326: both end at 350, with the frame showing 2
      // units at the top and sides, and the label starts at 356.
      return look::Box{inset, inset, b.w - 2 * inset, b.h - 110 - inset};
    };
    look::Panel(std::string(item.name) + " Picture Frame", c, look::Spot([=](const look::Frame& f) { return picture(f, 22); }),
                22, th::kGround);
    look::Picture(std::string(item.name) + " Picture", c, look::Spot([=](const look::Frame& f) { return picture(f, 24); }),
                  Pictures::Get(item.file))
        ->RaycastTarget(false);
    look::TextStyle label{40, th::kBone, ui::FontStyle::Bold};
    ui::Text* text = look::Label(std::string(item.name) + " Label", c, look::Spot([size](const look::Frame& f) {
                                  const look::Box b = size(f);
                                  return look::Box{0, b.h - 104, b.w, 80};
                                 }),
                                 item.name, label, 1);
    // Made after the picture and label so that it is drawn over them; its clear fill leaves them
    // visible, and with raycasts off a tap still lands on the card.
    ui::Image* border = look::Panel(std::string(item.name) + " Chosen", c, look::Spot([size](const look::Frame& f) {
                                     const look::Box b = size(f);
                                     return look::Box{0, 0, b.w, b.h};
                                    }),
                                    th::kCardRadius, {0, 0, 0, 0}, th::kCyan, 6);
    border->RaycastTarget(false);
    border->sceneObject().SetActive(false);
    // Borders and indices grow together: the same position in both lists means the same card,
    // while the index is the item's own stored number.
    choice->borders.emplace_back(&border->sceneObject());
    choice->indices.push_back(item.index);

    // Gives the card the button that both OnClick calls below look up.
    look::Clickable(c);
    auto* select = c->AddComponent<SelectItem>();
    select->index = item.index;
    select->text = text;
    look::OnClick(c, select, &SelectItem::Select);
    look::OnClick(c, choice, kChoose[i]);
  }

  NativeAdParts ad = BuildNativeAdCard("Native Ad", canvas, &CardBox, true);
  AttachNativeAdView(ad);
  ShowWhenFilled(ad);

  host::SceneObject* next = look::PrimaryButton("Continue Button", canvas, "CONTINUE", look::Spot([](const look::Frame& f) {
                                                 // Measured up from the banner strip: a safe bottom
                                                 // of 2340 and a strip of 168 put the button's lower
                                                 // edge at 2132 and its top at 1988.
                                                 const float bottom = f.safe.Bottom() - look::BannerStrip(f) - 40;
                                                 if (f.Landscape()) {
                                                   const look::Box s = SideColumn(f);
                                                   return look::Box{s.x, bottom - 144, s.w, 144};
                                                 }
                                                 const look::Box c = look::Column(f);
                                                 return look::Box{c.x + 48, bottom - 144, c.w - 96, 144};
                                                }));
  auto* loader = next->AddComponent<NLoadLevel>();
  loader->levelName = kScanScene;
  // Load and fade start at the same click, so the two lengths must stay equal for the dark screen
  // to be reached before the scene changes.
  loader->loadDelay = SceneFade::kSeconds;  // the fade-out's length
  look::OnClick(next, loader, &NLoadLevel::LoadLevel);
  FadeOutOnClick(next);

  host::SceneObject* screen = host.CreateObject("Select Scene");
  screen->AddComponent<SelectScene>()->nativeAd = ad.card;
}

}  // namespace scenes
