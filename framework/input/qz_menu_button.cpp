/*
 * Pushes the button's public fields onto its user-interface objects each frame, so callers change
 * a field and the next Update shows it. Update sets sizes and the object name, then runs Calibrate
 * for texts, icons and label placement. Unset texts, icons or holder are skipped.
 */
#include "framework/input/qz_menu_button.h"

#include <cctype>
#include <string>

#include "framework/input/qz_button_core.h"
#include "platform/host/scene_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

HOST_METHODS(QZMenuButton, HOST_METHOD(QZMenuButton, ButtonCore), HOST_METHOD(QZMenuButton, Update),
             HOST_METHOD(QZMenuButton, Calibrate))

namespace {

void SizeTo(ui::RectTransform* rt, float w, float h) {
  if (!rt) return;
  rt->SetSizeWithCurrentAnchors(ui::RectTransform::Axis::Horizontal, w);
  rt->SetSizeWithCurrentAnchors(ui::RectTransform::Axis::Vertical, h);
}

std::string Upper(std::string s) {
  // Goes byte by byte; the unsigned char cast is needed because toupper is undefined for negative
  // char values other than EOF.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// The caches belong to the original's object; the copy looks its own up.
QZMenuButton::QZMenuButton(const QZMenuButton& other)
    : host::Behaviour(other),
      sizeX(other.sizeX),
      sizeY(other.sizeY),
      sideLabel(other.sideLabel),
      hasPrice(other.hasPrice),
      isHardCurrency(other.isHardCurrency),
      label(other.label),
      price(other.price),
      bodyText(other.bodyText),
      priceText(other.priceText),
      scIconGraphic(other.scIconGraphic),
      hcIconGraphic(other.hcIconGraphic),
      buttonGraphic(other.buttonGraphic),
      holder(other.holder) {}

QZButtonCore* QZMenuButton::ButtonCore() {
  // An empty reference is looked up again on the next call, so a core attached later is still
  // found.
  if (!buttonCore_) buttonCore_ = sceneObject().GetComponent<QZButtonCore>();
  return buttonCore_.Get();
}

ui::RectTransform* QZMenuButton::OwnRect() {
  if (!rectTransformCache) rectTransformCache = &ui::RectTransform::Of(sceneObject());
  return rectTransformCache.Get();
}

void QZMenuButton::Update() {
  SizeTo(OwnRect(), sizeX, sizeY);
  SizeTo(holder.Get(), sizeX, sizeY);
  if (ui::Text* t = bodyText.Get()) SizeTo(&t->rectTransform(), sizeX, sizeY);
  sceneObject().Name("B: " + label);
  Calibrate();
}

void QZMenuButton::Calibrate() {
  ui::Text* body = bodyText.Get();
  ui::Text* priceLabel = priceText.Get();
  if (body) body->Content(Upper(label));
  if (priceLabel) priceLabel->Content(std::to_string(price));

  // Each icon and the price go straight to their final state, so nothing is switched off and on
  // again within one frame.
  ui::Graphic* shown = hasPrice ? (isHardCurrency ? hcIconGraphic.Get() : scIconGraphic.Get()) : nullptr;
  // Without a price, shown is null and matches no icon, so both go off; with a price and
  // isHardCurrency set, only hcIconGraphic stays on.
  for (ui::Graphic* icon : {scIconGraphic.Get(), hcIconGraphic.Get()})
    if (icon) icon->sceneObject().SetActive(icon == shown);
  if (priceLabel) priceLabel->sceneObject().SetActive(hasPrice);

  // Placed after the price and icon work, so a button without body text still gets those updated.
  if (!body) return;
  // Both branches write alignment and position, so switching sideLabel at run time leaves nothing
  // behind from the other layout.
  if (sideLabel) {
    body->Alignment(ui::TextAnchor::MiddleRight);
    body->rectTransform().AnchoredPosition({-20, 1});
  } else {
    body->Alignment(ui::TextAnchor::MiddleCenter);
    body->rectTransform().AnchoredPosition({0, 1});
  }
}
