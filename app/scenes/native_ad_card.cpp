/*
 * Builds a native-ad card with empty texts and images and returns its elements for a view to fill.
 * The parts' places come from Boxes, which lays them out for the card's width in a full and a
 * compact form. NativeAdCardHeight adds up the same distances separately, so a change to one needs
 * the same change in the other. ShowWhenFilled is a separate step on the finished parts.
 */
#include "app/scenes/native_ad_card.h"

#include "app/scenes/scene_kit.h"
#include "app/scenes/theme.h"
#include "platform/host/host.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"

namespace scenes {
namespace th = scenes::theme;

namespace {
constexpr float kPad = 32;
constexpr float kIcon = 144;
constexpr float kCtaHeight = th::kMinTouch;
constexpr float kCompactCta = 240;

// Fades the card in once the ad's headline is there.
class FillReveal : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(FillReveal, host::Behaviour)

 public:
  host::Ref<ui::Text> header;
  host::Ref<ui::CanvasGroup> group;
  // Does nothing while the headline is empty. After that each frame adds its share of 0.18 s,
  // about 0.09 at 60 frames a second, in real time, so a stopped time scale does not hold the card
  // back.
  void Update() override {
    ui::CanvasGroup* g = group.Get();
    const ui::Text* h = header.Get();
    if (!g || !h || h->Content().empty()) return;
    g->Alpha(g->Alpha() + host::Host::Instance().UnscaledDeltaTime() / 0.18f);
  }
};

// The image spans the width inside the padding: a card 704 wide gives 640 by 360.
float ImageHeight(float width) { return (width - 2 * kPad) * 9 / 16; }

// The boxes of the card's parts for a card `w` wide.
struct CardBoxes {
  look::Box icon, badge, header, body, image, cta, advertiser;
};

// Coordinates count from the card's own top-left corner. The compact form leaves `image` unset,
// which is fine only because no image element is built for it.
CardBoxes Boxes(float w, bool compact) {
  CardBoxes b;
  if (compact) {
    const float textX = kPad + 8 + kIcon + 24;
    // What remains between icon and button: textX is 208, so a card 984 wide leaves 984 - 208 - 32
    // - 240 - 24 = 480. The extra 8 before the icon lets the badge lap over its corner.
    const float textW = w - textX - kPad - kCompactCta - 24;
    b.icon = {kPad + 8, kPad, kIcon, kIcon};
    b.badge = {12, 12, 72, 44};
    b.header = {textX, kPad + 4, textW, 52};
    b.body = {textX, kPad + 58, textW, 44};
    b.advertiser = {textX, kPad + 104, textW, 40};
    b.cta = {w - kPad - kCompactCta, kPad, kCompactCta, kCtaHeight};
    return b;
  }
  const float textX = kPad + kIcon + 24;
  b.icon = {kPad, kPad, kIcon, kIcon};
  b.badge = {textX, kPad, 72, 44};
  b.advertiser = {textX + 72 + 16, kPad + 4, w - (textX + 72 + 16) - kPad, 40};
  b.header = {textX, kPad + 60, w - textX - kPad, 56};
  b.body = {kPad, kPad + kIcon + 24, w - 2 * kPad, 96};
  // The image starts at 320, below the icon row and the two-line body. On a card 704 wide it is
  // 360 high, so the button starts at 320 + 360 + 24 = 704.
  const float imageTop = kPad + kIcon + 24 + 96 + 24;
  b.image = {kPad, imageTop, w - 2 * kPad, ImageHeight(w)};
  b.cta = {kPad, imageTop + ImageHeight(w) + 24, w - 2 * kPad, kCtaHeight};
  return b;
}

}  // namespace

void ShowWhenFilled(const NativeAdParts& parts) {
  auto* group = parts.card->AddComponent<ui::CanvasGroup>();
  // Set at once, so the empty card is not seen before the first update.
  group->Alpha(0);
  auto* reveal = parts.card->AddComponent<FillReveal>();
  reveal->header = parts.header;
  reveal->group = group;
}

float NativeAdCardHeight(float width, bool compact) {
  if (compact) return kPad + kIcon + kPad;
  // The button's bottom edge plus the padding. The terms follow the full card from top to bottom,
  // in the order Boxes stacks them.
  return kPad + kIcon + 24 + 96 + 24 + ImageHeight(width) + 24 + kCtaHeight + kPad;
}

NativeAdParts BuildNativeAdCard(const std::string& name, host::SceneObject* parent,
                                std::function<ui::Box(const ui::Frame&)> place, bool compact) {
  NativeAdParts parts;
  // Makes the place function of one part, chosen by a pointer to its box. It asks `place` for the
  // width on each call, so the parts follow the card when the frame changes. Everything is
  // captured by value, as these functions outlive this call.
  auto part = [place, compact](look::Box CardBoxes::*which) {
    return look::Spot([place, compact, which](const look::Frame& f) { return Boxes(place(f).w, compact).*which; });
  };
  ui::Image* card = look::Panel(name, parent, look::Spot([place, compact](const look::Frame& f) {
                                 look::Box b = place(f);
                                 // Whatever height `place` gave is replaced, so callers may leave
                                 // it at 0.
                                 b.h = NativeAdCardHeight(b.w, compact);
                                 return b;
                                }),
                                th::kCardRadius, th::kSurface, th::kHairline, 2);
  host::SceneObject* c = &card->sceneObject();
  parts.card = c;

  parts.icon = look::Node(name + " Icon", c, part(&CardBoxes::icon))->AddComponent<ui::ImageView>();
  parts.icon->Color({1, 1, 1, 1});
  ui::Image* badge = look::Panel(name + " Badge", c, part(&CardBoxes::badge), 10, th::kAmberGround, th::kAmber, 2);
  look::TextStyle badgeText;
  badgeText.size = 26;
  badgeText.style = ui::FontStyle::Bold;
  badgeText.colour = th::kAmber;
  look::FillLabel(name + " Badge Text", &badge->sceneObject(), "Ad", badgeText, 1);

  // The ad's texts come from the network: each is kept to its lines.
  look::TextStyle head;
  head.size = 40;
  head.style = ui::FontStyle::Bold;
  head.alignment = ui::TextAnchor::UpperLeft;
  parts.header = look::Label(name + " Headline", c, part(&CardBoxes::header), "", head, 1);
  look::TextStyle body;
  // Size and line count go with the body's box: two lines of 32 in a height of 96, or one line of
  // 28 in 44.
  body.size = compact ? 28 : 32;
  body.colour = th::kSecondary;
  body.alignment = ui::TextAnchor::UpperLeft;
  parts.body = look::Label(name + " Body", c, part(&CardBoxes::body), "", body, compact ? 1 : 2);

  // On the compact card parts.image stays null, so code that fills the parts has to test it.
  if (!compact) parts.image = look::Node(name + " Image", c, part(&CardBoxes::image))->AddComponent<ui::ImageView>();
  ui::Image* cta = look::Panel(name + " Action", c, part(&CardBoxes::cta), th::kButtonRadius, {0, 0, 0, 0}, th::kCyan, 3);
  look::TextStyle ctaText;
  ctaText.size = compact ? 32 : th::kButtonLabelSize;
  ctaText.style = ui::FontStyle::Bold;
  ctaText.colour = th::kCyan;
  parts.callToAction = look::FillLabel(name + " Action Label", &cta->sceneObject(), "", ctaText, 1);
  // The whole outlined panel is the press area; the label inside it only carries the ad's words.
  parts.btnCTA = &cta->sceneObject();
  look::Clickable(parts.btnCTA);

  look::TextStyle by;
  by.size = compact ? 24 : 28;
  by.colour = th::kSecondary;
  by.alignment = ui::TextAnchor::UpperLeft;
  parts.advertiser = look::Label(name + " Advertiser", c, part(&CardBoxes::advertiser), "", by, 1);
  return parts;
}

}  // namespace scenes
