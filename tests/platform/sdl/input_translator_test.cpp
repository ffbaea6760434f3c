/*
 * Feeds hand-built SDL events to an input translator and checks both of its outputs: the action it
 * returns, and what the UI event system delivers on the next step. The mapping between window and
 * framebuffer is tested by itself first, since the pointer tests rest on the same scale and bars.
 * Their scene is one button as large as the screen, whose handlers write words into a journal. A
 * pointer test feeds events, steps a frame and then reads the journal or the mouse position;
 * returned actions can be compared without a step.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_touch.h>

#include <string>
#include <vector>

#include "platform/sdl/input_translator.h"
#include "platform/sdl/letterbox.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/host_fixture.h"

namespace {

TEST(Letterbox, FitsCentresAndMapsBack) {
  struct Case {
    int fbW, fbH, outW, outH;
    sdl::Letterbox want;
  };
  const Case cases[] = {
      {1080, 2340, 540, 1170, {0, 0, 540, 1170, 0.5f}},       // exact fit
      {1080, 2340, 1000, 1170, {230, 0, 540, 1170, 0.5f}},    // bars left and right
      {1080, 2340, 540, 1500, {0, 165, 540, 1170, 0.5f}},     // bars above and below
      {100, 100, 300, 200, {50, 0, 200, 200, 2.0f}},          // scaled up
  };
  for (const Case& c : cases) {
    // The smaller of the two ratios is the scale and the spare room is halved. In the second row
    // 1000 / 1080 is 0.93 and 1170 / 2340 is 0.5, so the picture is 540 wide and starts at (1000 -
    // 540) / 2 = 230.
    const sdl::Letterbox l = sdl::Letterbox::Fit(c.fbW, c.fbH, c.outW, c.outH);
    EXPECT_FLOAT_EQ(l.x, c.want.x);
    EXPECT_FLOAT_EQ(l.y, c.want.y);
    EXPECT_FLOAT_EQ(l.width, c.want.width);
    EXPECT_FLOAT_EQ(l.height, c.want.height);
    EXPECT_FLOAT_EQ(l.scale, c.want.scale);
    host::Vector2 fb;
    // There and back must give the same point: in the second row (10, 20) goes to (10 * 0.5 + 230,
    // 20 * 0.5) = (235, 10) and returns. The checks below allow a small error for float
    // arithmetic.
    EXPECT_TRUE(l.ToFramebuffer(l.ToOutput({10, 20}), c.fbW, c.fbH, fb));
    EXPECT_NEAR(fb.x, 10, 1e-3);
    EXPECT_NEAR(fb.y, 20, 1e-3);
  }
  const sdl::Letterbox bars = sdl::Letterbox::Fit(1080, 2340, 1000, 1170);
  host::Vector2 fb;
  // The picture starts at x 230, so x 100 is refused, yet the point is still filled in: x is
  // clamped to 0 and y is 500 / 0.5 = 1000. Clamped moves rely on getting both answers.
  EXPECT_FALSE(bars.ToFramebuffer({100, 500}, 1080, 2340, fb));  // in the left bar
  EXPECT_FLOAT_EQ(fb.x, 0);
  EXPECT_FLOAT_EQ(fb.y, 1000);
}

// Writes one word per pointer callback, in the order they arrive. The journal belongs to the
// fixture and must be set before the first event, as the handlers use the pointer unchecked.
class Clicks : public host::Behaviour, public ui::PointerDownHandler, public ui::PointerUpHandler,
               public ui::PointerClickHandler {
  HOST_COMPONENT_NO_METHODS(Clicks, host::Behaviour)
  std::vector<std::string>* journal = nullptr;
  void OnPointerDown(ui::PointerEventData&) override { journal->push_back("down"); }
  void OnPointerUp(ui::PointerEventData&) override { journal->push_back("up"); }
  void OnPointerClick(ui::PointerEventData&) override { journal->push_back("click"); }
};

// A 200 x 400 framebuffer shown in a window of 150 x 100 points whose output is twice that in
// pixels (a high-density display): the picture is 100 x 200 output pixels (50 x 100 points) in
// the middle, with bars of 50 points on each side.
class Translator : public testing_support::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    // The same 200 x 400 as the framebuffer in geometry_, so a framebuffer point and a screen
    // point differ only in the direction of y.
    H().Screen().width = 200;
    H().Screen().height = 400;
    host::SceneObject* canvas = H().CreateObject("Canvas");
    canvas->AddComponent<ui::RectTransform>();
    canvas->AddComponent<ui::Canvas>();
    host::SceneObject* button = H().CreateObject("Button");
    button->SetParent(canvas);
    auto* rt = button->AddComponent<ui::RectTransform>();
    // With the button as large as the screen, a press that wrongly got through from a bar would
    // have something to hit and would show in the journal.
    rt->SizeDelta({200, 400});
    button->AddComponent<ui::Image>();
    button->AddComponent<Clicks>()->journal = &journal_;
  }
  // Bypasses SDL's queue, so a test controls exactly which events the translator sees and in what
  // order.
  sdl::InputTranslator::Action Feed(const SDL_Event& e) {
    return translator_.Handle(e, geometry_, ui::EventSystem::Current());
  }
  // SDL_Event is a union, so the member that belongs to the type has to be filled: motion and
  // button events have different layouts. Coordinates are window points, and a which of
  // SDL_TOUCH_MOUSEID marks an event SDL made from a touch.
  static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x; e.motion.y = y; e.motion.which = which;
    } else {
      e.button.x = x; e.button.y = y; e.button.which = which; e.button.button = SDL_BUTTON_LEFT;
    }
    return e;
  }
  // SDL gives finger positions as fractions of the window, so (0.5, 0.5) is window point (75, 50)
  // here. A press and its release must carry the same id to belong to one finger.
  static SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id = 3) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.fingerId = id;
    return e;
  }
  // Window points, output pixels, then framebuffer. The scale is min(300 / 200, 200 / 400) = 0.5,
  // and the picture's left edge is at output pixel (300 - 100) / 2 = 100.
  sdl::Geometry geometry_{150, 100, 300, 200, 200, 400};
  sdl::InputTranslator translator_;
  std::vector<std::string> journal_;
};

TEST_F(Translator, MousePositionsGoThroughTheScaleAndTheBars) {
  // Window point (80, 25): output pixel (160, 50), framebuffer (120, 100), screen (120, 300).
  Feed(Mouse(SDL_MOUSEMOTION, 80, 25));
  Step(0.02f);
  host::Vector2 p = ui::EventSystem::Current().Input().MousePosition();
  EXPECT_FLOAT_EQ(p.x, 120);
  EXPECT_FLOAT_EQ(p.y, 300);
  // Moves into a bar are clamped to the picture's edge.
  Feed(Mouse(SDL_MOUSEMOTION, 10, 25));
  Step(0.02f);
  p = ui::EventSystem::Current().Input().MousePosition();
  // Window x 10 is output pixel 20, which maps to (20 - 100) / 0.5 = -160 and is clamped to 0; y
  // is unaffected.
  EXPECT_FLOAT_EQ(p.x, 0);
  EXPECT_FLOAT_EQ(p.y, 300);
}

TEST_F(Translator, OneTapGivesOnePressAndOneRelease) {
  // SDL reports the finger and, after it, the same tap as mouse events from the touch device.
  Feed(Finger(SDL_FINGERDOWN, 0.5f, 0.5f));
  // If this copy of the tap were taken as a real mouse press, the journal would hold a second
  // press.
  Feed(Mouse(SDL_MOUSEBUTTONDOWN, 75, 50, SDL_TOUCH_MOUSEID));
  Step(0.02f);
  Feed(Finger(SDL_FINGERUP, 0.5f, 0.5f));
  Feed(Mouse(SDL_MOUSEBUTTONUP, 75, 50, SDL_TOUCH_MOUSEID));
  Step(0.02f);
  EXPECT_EQ(journal_, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(Translator, MouseClickAndPressesInTheBarsAreIgnored) {
  // Press and release both come before the step, so a click quicker than one frame must still give
  // its three callbacks.
  Feed(Mouse(SDL_MOUSEBUTTONDOWN, 75, 50));
  Feed(Mouse(SDL_MOUSEBUTTONUP, 75, 50));
  Step(0.02f);
  EXPECT_EQ(journal_, (std::vector<std::string>{"down", "up", "click"}));
  journal_.clear();
  // In the left bar: neither the press nor its release reaches the UI, even if the release is
  // over the picture.
  Feed(Mouse(SDL_MOUSEBUTTONDOWN, 10, 50));
  Feed(Mouse(SDL_MOUSEBUTTONUP, 75, 50));
  // 0.05 of 150 points is 7.5, well inside the 50-point bar. The release at the middle is over the
  // button, so it would show if the translator forgot that the press was refused.
  Feed(Finger(SDL_FINGERDOWN, 0.05f, 0.5f, 9));
  Feed(Finger(SDL_FINGERUP, 0.5f, 0.5f, 9));
  Step(0.02f);
  EXPECT_TRUE(journal_.empty());
}

TEST_F(Translator, KeysAndWindowEventsBecomeActions) {
  struct Case {
    const char* name;
    SDL_Event event;
    sdl::InputTranslator::Action want;
  };
  // SDL sets repeat to a nonzero value on the key-down events it sends while a key is held.
  auto key = [](SDL_Keycode k, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.repeat = repeat;
    return e;
  };
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_Event resized{};
  resized.type = SDL_WINDOWEVENT;
  resized.window.event = SDL_WINDOWEVENT_RESIZED;
  auto window = [](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  };
  auto app = [](Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
  };
  // SDL reports a user's resize with both RESIZED and SIZE_CHANGED. Just the second gives Resized,
  // so one resize is not acted on twice.
  const Case cases[] = {
      {"minimised", window(SDL_WINDOWEVENT_MINIMIZED), sdl::InputTranslator::Action::Pause},
      {"restored", window(SDL_WINDOWEVENT_RESTORED), sdl::InputTranslator::Action::Resume},
      {"focus lost", window(SDL_WINDOWEVENT_FOCUS_LOST), sdl::InputTranslator::Action::FocusLost},
      {"focus gained", window(SDL_WINDOWEVENT_FOCUS_GAINED), sdl::InputTranslator::Action::FocusGained},
      {"sent to the background", app(SDL_APP_WILLENTERBACKGROUND), sdl::InputTranslator::Action::Pause},
      {"back in front", app(SDL_APP_DIDENTERFOREGROUND), sdl::InputTranslator::Action::Resume},
      {"escape", key(SDLK_ESCAPE), sdl::InputTranslator::Action::Back},
      {"back key", key(SDLK_AC_BACK), sdl::InputTranslator::Action::Back},
      {"held escape repeats nothing", key(SDLK_ESCAPE, 1), sdl::InputTranslator::Action::None},
      {"another key", key(SDLK_a), sdl::InputTranslator::Action::None},
      {"quit", quit, sdl::InputTranslator::Action::Quit},
      {"window closed", close, sdl::InputTranslator::Action::Quit},
      {"window resized by the user (a size change follows)", resized, sdl::InputTranslator::Action::None},
      {"window size changed", window(SDL_WINDOWEVENT_SIZE_CHANGED), sdl::InputTranslator::Action::Resized},
      {"window on another display", window(SDL_WINDOWEVENT_DISPLAY_CHANGED), sdl::InputTranslator::Action::Resized},
      {"window moved", window(SDL_WINDOWEVENT_MOVED), sdl::InputTranslator::Action::Moved},
      {"F11", key(SDLK_F11), sdl::InputTranslator::Action::FullScreen},
      {"held F11 repeats nothing", key(SDLK_F11, 1), sdl::InputTranslator::Action::None},
  };
  for (const Case& c : cases) EXPECT_EQ(Feed(c.event), c.want) << c.name;
}

TEST_F(Translator, KeysForTheScreensReachTheKeyListeners) {
  std::vector<std::string> got;
  // The listener holds a reference to got, so got has to stay alive for as long as keys are
  // delivered. Each key is written as its number, with the shift state after it: Tab with shift is
  // "9+shift".
  ui::EventSystem::Current().AddKeyListener([&got](const ui::KeyPress& k) {
    got.push_back(std::to_string(static_cast<int>(k.key)) + (k.shift ? "+shift" : ""));
    return true;
  });
  struct Case {
    SDL_Keycode key;
    Uint16 mod;
    Uint8 repeat;
    std::string want;  // empty: nothing delivered
  };
  const Case cases[] = {
      {SDLK_TAB, 0, 0, "9"},
      {SDLK_TAB, KMOD_LSHIFT, 0, "9+shift"},
      {SDLK_RETURN, 0, 0, "13"},
      {SDLK_KP_ENTER, 0, 0, "13"},
      {SDLK_SPACE, 0, 0, "32"},
      {SDLK_s, 0, 0, "115"},
      {SDLK_s, KMOD_LCTRL, 0, ""},  // the desktop's shortcut, not ours
      {SDLK_TAB, KMOD_LALT, 0, ""},
      {SDLK_SPACE, 0, 1, ""},       // held down: one press only
      {SDLK_F1, 0, 0, ""},
  };
  for (const Case& c : cases) {
    got.clear();
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = c.key;
    e.key.keysym.mod = c.mod;
    e.key.repeat = c.repeat;
    // These keys are no action for the caller, so the result is None whether or not a listener
    // gets the key; the difference shows after the step.
    EXPECT_EQ(Feed(e), sdl::InputTranslator::Action::None);
    Step(1.0f / 60);
    // The whole list is compared, so a key delivered twice fails as surely as one that is lost.
    EXPECT_EQ(got, c.want.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.want})
        << "key " << c.key << " mod " << c.mod;
  }
}

}  // namespace
