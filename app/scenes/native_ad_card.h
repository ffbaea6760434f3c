#pragma once
#include <functional>
#include <string>

#include "platform/host/math_types.h"
#include "platform/host/scene_object.h"
#include "platform/ui/image_view.h"
#include "platform/ui/layout_frame.h"
#include "platform/ui/text.h"

namespace scenes {

// The elements of a native-ad card, as a native-ad view fills them.
struct NativeAdParts {
  host::SceneObject* card = nullptr;
  ui::ImageView* icon = nullptr;
  ui::ImageView* image = nullptr;  // null on the compact card
  ui::Text* header = nullptr;
  ui::Text* body = nullptr;
  ui::Text* callToAction = nullptr;
  ui::Text* advertiser = nullptr;
  host::SceneObject* btnCTA = nullptr;
};

// A surface card with the amber "Ad" badge, icon, headline, body, the main image at 16:9 (not on
// the compact card) and the call to action as an outlined button. Named `name`; `place` gives
// the card's top-left corner and width for a frame (its height follows from the width).
NativeAdParts BuildNativeAdCard(const std::string& name, host::SceneObject* parent,
                                std::function<ui::Box(const ui::Frame&)> place, bool compact);
// Keeps the card invisible until its headline is filled, then fades it in (180 ms).
void ShowWhenFilled(const NativeAdParts& parts);
// The card's height for a width.
float NativeAdCardHeight(float width, bool compact);

}  // namespace scenes
