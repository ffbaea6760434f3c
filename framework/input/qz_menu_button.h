#pragma once
#include <string>

#include "platform/host/component.h"
#include "platform/host/host_object.h"

class QZButtonCore;
namespace ui {
class Graphic;
class Image;
class RectTransform;
class Text;
}  // namespace ui

// Lays out a menu button every frame: sizes the button, its holder and its label, names the
// object after its label, and writes the upper-cased label, the price and its currency icon.
class QZMenuButton : public host::Behaviour {
  HOST_COMPONENT(QZMenuButton, host::Behaviour)

  QZMenuButton() = default;
  QZMenuButton(const QZMenuButton& other);

  // The button core on the same object, looked up once.
  QZButtonCore* ButtonCore();

  void Update() override;
  void Calibrate();

  float sizeX = 0;
  float sizeY = 0;
  bool sideLabel = false;
  bool hasPrice = false;
  bool isHardCurrency = false;
  std::string label = "Button";
  int price = 0;
  host::Ref<ui::Text> bodyText;
  host::Ref<ui::Text> priceText;
  host::Ref<ui::Graphic> scIconGraphic;
  host::Ref<ui::Graphic> hcIconGraphic;
  host::Ref<ui::Image> buttonGraphic;  // declared; nothing reads it
  host::Ref<ui::RectTransform> holder;

 private:
  ui::RectTransform* OwnRect();

  host::Ref<ui::RectTransform> rectTransformCache;
  host::Ref<QZButtonCore> buttonCore_;  // design name: _ButtonCore
};
