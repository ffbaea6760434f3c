/*
 * Lays out a native-ad card in a full or a compact form and returns its parts, still without text,
 * for another component to fill. The height comes from NativeAdCardHeight, so callers can place
 * things around a card, and the builder's own offsets must add up to the same sum. ShowWhenFilled
 * is a separate step that hides the card until its headline arrives, and FitText on each network
 * text keeps it within its box.
 */
#include "app/scenes/native_ad_card.h"

#include "app/scenes/fit_text.h"
#include "app/scenes/scene_kit.h"
#include "platform/ui/rect_transform.h"
#include "platform/host/host.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/theme.h"

namespace scenes {
namespace th = ui::theme;

namespace {
constexpr float kPad = 32;

// Fades the card in once the ad's headline is there.
class FillReveal : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(FillReveal, host::Behaviour)

 public:
  host::Ref<ui::Text> header;
  host::Ref<ui::CanvasGroup> group;
  void Update() override {
    ui::CanvasGroup* g = group.Get();
    const ui::Text* h = header.Get();
    // An empty headline is the sign that no ad has been filled in yet. If it were emptied later,
    // the alpha would stop rising but not drop.
    if (!g || !h || h->Content().empty()) return;
    // A full fade takes 0.18 s of real time; a frame of 0.018 s adds 0.1.
    g->Alpha(g->Alpha() + host::Host::Instance().UnscaledDeltaTime() / 0.18f);
  }
};
constexpr float kIcon = 144;
constexpr float kCtaHeight = 96;
}  // namespace

void ShowWhenFilled(const NativeAdParts& parts) {
  auto* group = parts.card->AddComponent<ui::CanvasGroup>();
  // The card is hidden through its alpha and is not deactivated here; FillReveal on the same
  // object raises it.
  group->Alpha(0);
  auto* reveal = parts.card->AddComponent<FillReveal>();
  reveal->header = parts.header;
  reveal->group = group;
}

float NativeAdCardHeight(float width, bool compact) {
  if (compact) return kPad + kIcon + kPad;
  // The image is 16:9 across the padded width. For 984 that is 920 by 517.5, which makes the whole
  // card 989.5 high; a compact card is 208 at any width.
  const float imageHeight = (width - 2 * kPad) * 9 / 16;
  return kPad + kIcon + 24 + 96 + 24 + imageHeight + 24 + kCtaHeight + kPad;
}

NativeAdParts BuildNativeAdCard(const std::string& name, host::SceneObject* parent, host::Vector2 pos, float width,
                                bool compact) {
  NativeAdParts parts;
  const float height = NativeAdCardHeight(width, compact);
  ui::Image* card = kit::Panel(name, parent, pos, {width, height}, th::kCardRadius, th::kSurface, th::kHairline, 2);
  host::SceneObject* c = &card->sceneObject();
  parts.card = c;

  // The compact icon moves 8 to the right, so the badge at 12, 12 overlaps its top left corner.
  const float iconX = compact ? kPad + 8 : kPad;
  auto* iconNode = kit::Node(name + " Icon", c, {iconX, kPad}, {kIcon, kIcon});
  parts.icon = iconNode->AddComponent<ui::ImageView>();
  parts.icon->Color({1, 1, 1, 1});
  // The badge sits on the icon's corner on the compact card, top-left on the full one.
  ui::Image* badge = kit::Panel(name + " Badge", c, {compact ? 12.0f : kPad + kIcon + 24, compact ? 12.0f : kPad},
                                {72, 44}, 10, th::kAmberGround, th::kAmber, 2);
  kit::TextStyle badgeText;
  badgeText.size = 26;
  badgeText.style = ui::FontStyle::Bold;
  badgeText.colour = th::kAmber;
  kit::FillLabel(name + " Badge Text", &badge->sceneObject(), "Ad", badgeText);

  const float textX = iconX + kIcon + 24;
  const float ctaWidth = compact ? 220 : width - 2 * kPad;
  // The compact form also keeps room for the button beside the text. At width 984 the texts get
  // 500 there, against 752 on the full card.
  const float textWidth = width - textX - kPad - (compact ? ctaWidth + 24 : 0);
  kit::TextStyle head;
  head.size = 40;
  head.style = ui::FontStyle::Bold;
  head.alignment = ui::TextAnchor::UpperLeft;
  // On the full card the headline sits lower, leaving the row above it for the badge and
  // advertiser. On the compact one the headline, body and advertiser stack at 40, 94 and 140.
  parts.header = kit::Label(name + " Headline", c, "", {textX, compact ? kPad + 8 : kPad + 60}, {textWidth, 52}, head);
  kit::TextStyle body;
  body.size = compact ? 28 : 32;
  body.colour = th::kSecondary;
  body.alignment = ui::TextAnchor::UpperLeft;
  parts.body = kit::Label(name + " Body", c, "", {compact ? textX : kPad, compact ? kPad + 62 : kPad + kIcon + 24},
                          {compact ? textWidth : width - 2 * kPad, compact ? 40.0f : 96.0f}, body);

  // This is 320, 24 below the end of the body. It repeats the first terms of NativeAdCardHeight,
  // so change both together.
  float y = kPad + kIcon + 24 + 96 + 24;
  // Only the full card has a picture, so parts.image is not assigned on a compact one.
  if (!compact) {
    const float imageHeight = (width - 2 * kPad) * 9 / 16;
    auto* imageNode = kit::Node(name + " Image", c, {kPad, y}, {width - 2 * kPad, imageHeight});
    parts.image = imageNode->AddComponent<ui::ImageView>();
    y += imageHeight + 24;
  }
  // The compact button is centred at the right edge, (208 - 96) / 2 = 56 from the top. On the full
  // card it follows the image, and at width 984 its y of 861.5 plus 96 and the padding gives the
  // 989.5 height.
  const host::Vector2 ctaPos = compact ? host::Vector2{width - kPad - ctaWidth, (height - kCtaHeight) / 2}
                                       : host::Vector2{kPad, y};
  ui::Image* cta = kit::Panel(name + " Action", c, ctaPos, {ctaWidth, kCtaHeight}, th::kButtonRadius, {0, 0, 0, 0},
                              th::kCyan, 3);
  kit::TextStyle ctaText;
  ctaText.size = compact ? 32 : th::kButtonLabelSize;
  ctaText.style = ui::FontStyle::Bold;
  ctaText.colour = th::kCyan;
  parts.callToAction = kit::FillLabel(name + " Action Label", &cta->sceneObject(), "", ctaText);
  parts.btnCTA = &cta->sceneObject();
  // No click listener is bound here; the button is handed out as btnCTA for the view to use.
  kit::Clickable(parts.btnCTA);

  kit::TextStyle by;
  by.size = compact ? 24 : 28;
  by.colour = th::kSecondary;
  by.alignment = ui::TextAnchor::UpperLeft;
  // On the full card this starts at 288, just right of the badge, and is 664 wide at card width
  // 984.
  parts.advertiser = kit::Label(name + " Advertiser", c, "",
                                {compact ? textX : kPad + kIcon + 24 + 72 + 16, compact ? kPad + 108 : kPad + 8},
                                {compact ? textWidth : width - (kPad + kIcon + 24 + 72 + 16) - kPad, 36}, by);
  // The ad's texts come from the network: keep them to their lines.
  parts.header->sceneObject().AddComponent<FitText>()->maxLines = 1;
  // The limit goes with the box height: two lines of size 32 in 96, or one of size 28 in 40.
  parts.body->sceneObject().AddComponent<FitText>()->maxLines = compact ? 1 : 2;
  parts.advertiser->sceneObject().AddComponent<FitText>()->maxLines = 1;
  return parts;
}

}  // namespace scenes
