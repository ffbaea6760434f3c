#pragma once
#include <string>

#include "platform/host/math_types.h"
#include "platform/host/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/kit/layout_kit.h"
#include "platform/ui/layout_frame.h"

// Building blocks of the app's scenes, in the app's look, on the platform's layout kit: boxes
// are reference-canvas units from the parent's top-left (y down), given as a fixed box or as a
// rule of the frame, so every screen lays itself out again for a new shape or size.
namespace scenes::look {

using ui::Box;
using ui::Frame;
using ui::kit::Fill;
using ui::kit::FillLabel;
using ui::kit::Glow;
using ui::kit::Icon;
using ui::kit::Label;
using ui::kit::Move;
using ui::kit::Node;
using ui::kit::OnLayout;
using ui::kit::Panel;
using ui::kit::Picture;
using ui::kit::PixelScale;
using ui::kit::Rect;
using ui::kit::Spot;
using ui::kit::TextStyle;

// A root canvas over the whole screen, scaled from the shape's reference canvas.
host::SceneObject* Canvas(const char* name, ui::Canvas::RenderMode mode, int sortingOrder = 0);

// Makes an element a control: the button, the press bounce and the click sound.
ui::Button* Clickable(host::SceneObject* object);
// Adds a click listener that calls `method` of `target`.
template <class T>
void OnClick(host::SceneObject* control, T* target, void (T::*method)()) {
  control->GetComponent<ui::Button>()->onClick().AddListener(host::Delegate<void()>(target, method));
}

// The primary button: a cyan rounded rectangle with its glow and an upper-case label.
host::SceneObject* PrimaryButton(const std::string& name, host::SceneObject* parent, const std::string& label, Spot spot);
// A round icon button (the spot's box is the face) with a caption under it.
host::SceneObject* RoundButton(const std::string& name, host::SceneObject* parent, const char* icon,
                               const std::string& caption, Spot face, bool ring);
// The top bar: a strip across the screen's top, `height` tall below the safe area's top edge,
// in `width` (a rule; none: the whole width). Its content node spans the safe area's width.
host::SceneObject* TopBar(host::SceneObject* canvas, float height, host::Color32 colour,
                          std::function<float(const Frame&)> width = {});

// The box of a centred content column of the reference's width (portrait) or the safe area's
// (landscape), over the safe area's height.
Box Column(const Frame& f);
// The bottom strip kept clear for the banner, in units.
float BannerStrip(const Frame& f);

// The scene's camera, clearing to the ground colour.
host::SceneObject* MainCamera();

}  // namespace scenes::look
