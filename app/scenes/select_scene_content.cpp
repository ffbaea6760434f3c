/*
 * Builds the item selection screen: a two-column grid of cards, a compact native ad below it and a
 * continue button at the bottom. Each card carries its own SelectItem, while one shared ItemChoice
 * holds the borders and indices of all cards. A click on a card reaches both, and the continue
 * button starts the fade and the delayed load of the scan scene.
 */
#include "app/scenes/app_scenes.h"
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
#include "platform/ui/theme.h"

namespace scenes {
namespace th = ui::theme;

void BuildSelectScene() {
  host::Host& host = host::Host::Instance();
  SceneBase base = BuildSceneBase(false);
  host::SceneObject* canvas = base.front;
  // Created first, so everything added to this canvas later draws over it.
  ui::Image* ground = kit::Fill("Selection Ground", canvas)->AddComponent<ui::Image>();
  ground->Color(host::ToColor(th::kGround));
  ground->RaycastTarget(false);

  host::SceneObject* bar = kit::TopBar(canvas, 176, th::kSurface);
  BackButton(bar, kEnterScene);
  kit::TextStyle heading{th::kHeadingSize, th::kBone, ui::FontStyle::Bold, ui::TextAnchor::MiddleLeft};
  kit::Label("Heading", bar, "What do you want to scan?", {176, 40}, {860, 96}, heading);

  // The grid: two columns of item cards.
  constexpr float kCardW = 468, kCardH = 480, kTop = 216, kRowGap = 32, kColGap = 48;
  host::SceneObject* choiceObject = host.CreateObject("Item Choice");
  auto* choice = choiceObject->AddComponent<ItemChoice>();
  using Listener = void (ItemChoice::*)();
  // Listeners take no arguments, so each card needs its own method. The order matches kItems,
  // which may hold at most six entries because the loop indexes this table by card.
  static constexpr Listener kChoose[] = {&ItemChoice::Choose0, &ItemChoice::Choose1, &ItemChoice::Choose2,
                                         &ItemChoice::Choose3, &ItemChoice::Choose4, &ItemChoice::Choose5};
  for (std::size_t i = 0; i < kItems.size(); ++i) {
    const ItemInfo& item = kItems[i];
    // Card 3 goes to column 1, row 1: x = 48 + 516 = 564 and y = 216 + 512 = 728. Its right side
    // is at 1032, leaving the same margin of 48 as on the left.
    const float x = 48 + static_cast<float>(i % 2) * (kCardW + kColGap);
    const float y = kTop + static_cast<float>(i / 2) * (kCardH + kRowGap);
    ui::Image* card = kit::Panel(std::string("Item ") + item.name, canvas, {x, y}, {kCardW, kCardH}, th::kCardRadius,
                                 th::kSurface, th::kHairline, 2);
    host::SceneObject* c = &card->sceneObject();
    // Two units larger than the picture on each side, so a thin rim shows around it.
    kit::Panel(std::string(item.name) + " Picture Frame", c, {22, 22}, {424, 324}, 22, th::kGround);
    kit::Picture(std::string(item.name) + " Picture", c, {24, 24}, {420, 320}, Pictures::Get(item.file))
        ->RaycastTarget(false);
    kit::TextStyle label{40, th::kBone, ui::FontStyle::Bold};
    ui::Text* text = kit::Label(std::string(item.name) + " Label", c, item.name, {0, 364}, {kCardW, 88}, label);
    // Added after the picture and label so that it draws over them; hits pass through to the card.
    ui::Image* border = kit::Panel(std::string(item.name) + " Chosen", c, {0, 0}, {kCardW, kCardH}, th::kCardRadius,
                                   {0, 0, 0, 0}, th::kCyan, 6);
    border->RaycastTarget(false);
    border->sceneObject().SetActive(false);
    // borders and indices grow together, so one position in both means the same card.
    choice->borders.emplace_back(&border->sceneObject());
    choice->indices.push_back(item.index);

    kit::Clickable(c);
    auto* select = c->AddComponent<SelectItem>();
    select->index = item.index;
    select->text = text;
    kit::OnClick(c, select, &SelectItem::Select);
    kit::OnClick(c, choice, kChoose[i]);
  }

  // Three rows and two gaps: 216 + 1440 + 64 = 1720, so the ad starts at 1752. The row count is
  // fixed here and must change along with the number of items.
  const float gridBottom = kTop + 3 * kCardH + 2 * kRowGap;
  NativeAdParts ad = BuildNativeAdCard("Native Ad", canvas, {48, gridBottom + 32}, 984, true);
  AttachNativeAdView(ad);
  ShowWhenFilled(ad);

  const float bannerStrip = 168;
  host::SceneObject* next = kit::PrimaryButton("Continue Button", canvas, "CONTINUE", {48, bannerStrip + 40},
                                               {984, 144}, kit::Edge::Bottom);
  auto* loader = next->AddComponent<NLoadLevel>();
  loader->levelName = kScanScene;
  loader->loadDelay = SceneFade::kSeconds;  // the fade-out's length
  kit::OnClick(next, loader, &NLoadLevel::LoadLevel);
  FadeOutOnClick(next);

  host::SceneObject* screen = host.CreateObject("Select Scene");
  screen->AddComponent<SelectScene>()->nativeAd = ad.card;
}

}  // namespace scenes
