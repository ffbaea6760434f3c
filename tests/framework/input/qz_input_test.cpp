/*
 * Checks the input state that buttons share through QZInput: who may react under a lock, how
 * screen points map to canvas units, where the pointer is, and what a drag leaves behind. Most
 * calls are static and act on one shared state, so their order within a test matters. Lock and
 * drag tests call QZInput directly, while the pointer test feeds events through the event system
 * and runs a frame before reading.
 */
#include <gtest/gtest.h>

#include "framework/input/qz_button_core.h"
#include "framework/input/qz_input.h"
#include "platform/host/host.h"
#include "platform/ui/canvas_scaler.h"
#include "tests/framework/input/button_fixture.h"

namespace {

using host::Vector2;
using Mode = QZInput::LockMode;

class QZInputTest : public input_test::ButtonFixture {};

TEST_F(QZInputTest, LockModesDecideWhoMayReact) {
  host::SceneObject* a = H().CreateObject("a");
  host::SceneObject* b = H().CreateObject("b");
  EXPECT_FALSE(QZInput::IsLocked()) << "fresh start";

  // Expected answers for one mode. Object a is handed to the lock and b is a bystander; the Plain
  // and PopUp columns are the answers with the second argument false and true.
  struct Row {
    const char* what;
    void (*lock)(host::SceneObject* a);
    Mode mode;
    bool locked, lockedForPopUp;
    bool aPlain, aPopUp, bPlain, bPopUp;
  };
  const Row rows[] = {
      {"unlocked", [](host::SceneObject*) { QZInput::Unlock(); }, Mode::None, false, false, true, true, true, true},
      {"all", [](host::SceneObject*) { QZInput::Lock(); }, Mode::All, true, true, false, false, false, false},
      {"pop-ups only", [](host::SceneObject*) { QZInput::LockForPopUp(); }, Mode::PopUp, true, false, false, true,
       false, true},
      {"single object", [](host::SceneObject* o) { QZInput::LockForSingle(o); }, Mode::Exception, true, true, true,
       true, false, false},
  };
  // No unlock happens between rows, so each mode also has to replace the one before it.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    r.lock(a);
    EXPECT_EQ(QZInput::Singleton().lockMode(), r.mode);
    EXPECT_EQ(QZInput::IsLocked(), r.locked);
    EXPECT_EQ(QZInput::IsLockedForPopUp(), r.lockedForPopUp);
    EXPECT_EQ(QZInput::IsUnlockedLockedFor(a, false), r.aPlain);
    EXPECT_EQ(QZInput::IsUnlockedLockedFor(a, true), r.aPopUp);
    EXPECT_EQ(QZInput::IsUnlockedLockedFor(b, false), r.bPlain);
    EXPECT_EQ(QZInput::IsUnlockedLockedFor(b, true), r.bPopUp);
  }
}

TEST_F(QZInputTest, OneUnlockClearsAnyLockAndTheSingleObjectIsKept) {
  host::SceneObject* a = H().CreateObject("a");
  QZInput::Lock();
  // Locks are not counted: two calls are undone by a single Unlock.
  QZInput::Lock();
  QZInput::Unlock();
  EXPECT_TRUE(QZInput::IsUnlockedLockedFor(a, false));

  QZInput::LockForSingle(a);
  QZInput::Unlock();
  EXPECT_EQ(QZInput::Singleton().unlockedObject.Get(), a) << "leaving the mode does not clear it";
  // Sets the mode directly, since LockForSingle would store an object again and hide whether the
  // old one was kept.
  QZInput::Singleton().lockMode(Mode::Exception);
  EXPECT_TRUE(QZInput::IsUnlockedLockedFor(a, false));
  EXPECT_FALSE(QZInput::IsUnlockedLockedFor(nullptr, false));
  // The stored reference now reads as null. A bare comparison would match it with the null
  // argument and let it through.
  H().Destroy(a);
  EXPECT_FALSE(QZInput::IsUnlockedLockedFor(nullptr, true)) << "a gone object matches nothing";
}

TEST_F(QZInputTest, CanvasRatioScalesEachAxisOnItsOwn) {
  H().Screen().width = 540;
  H().Screen().height = 960;
  host::SceneObject* c = H().CreateObject("c");
  auto* scaler = c->AddComponent<ui::CanvasScaler>();
  // The ratio is reference size over screen size: 1080 / 540 and 1920 / 960 both give 2, so the
  // touch (100, 50) maps to (200, 100).
  scaler->ReferenceResolution({1080, 1920});
  scaler->MatchWidthOrHeight(1);  // plays no part
  EXPECT_EQ(QZInput::SetRatioForCanvas(*scaler), (Vector2{2, 2}));
  EXPECT_EQ(QZInput::savedCanvasRatio, (Vector2{1080, 1920}));
  EXPECT_EQ(QZInput::screenRatio, (Vector2{2, 2}));
  EXPECT_EQ(QZInput::GetActualTouchPosition({100, 50}, *scaler), (Vector2{200, 100}));

  // Only the width changes and SetRatioForCanvas is not called again, so the conversion must work
  // out the ratio itself: x is now 1080 / 1080 = 1 while y stays 2.
  H().Screen().width = 1080;
  EXPECT_EQ(QZInput::GetActualTouchPosition({100, 50}, *scaler), (Vector2{100, 100}));
  EXPECT_EQ(QZInput::screenRatio, (Vector2{1, 2}));
}

TEST_F(QZInputTest, PointerIsTheFirstTouchOrElseTheMouseAndPressingIsFire1) {
  Events().MoveMouse({10, 20});
  Frames(1);
  EXPECT_EQ(QZInput::PointerPosition(), (Vector2{10, 20}));
  EXPECT_FALSE(QZInput::IsPressing());

  // The ids start at 3, so the first touch is found by its place among the touches and not by an
  // id of 0. The mouse is up, so the pressing comes from the touches.
  Events().BeginTouch(3, {300, 400});
  Events().BeginTouch(4, {700, 800});
  Frames(1);
  EXPECT_EQ(QZInput::PointerPosition(), (Vector2{300, 400}));
  EXPECT_TRUE(QZInput::IsPressing());
  Events().EndTouch(3);
  Events().EndTouch(4);
  Frames(1);
  // The mouse position from before the touches is still there once they end.
  EXPECT_EQ(QZInput::PointerPosition(), (Vector2{10, 20}));
  EXPECT_FALSE(QZInput::IsPressing());

  Events().PressMouse();
  Frames(1);
  EXPECT_TRUE(QZInput::IsPressing());
}

TEST_F(QZInputTest, DropConfirmationOutlivesTheDragUntilTheNextOne) {
  QZButtonCore* b = MakeButton("b", {500, 1000}, [](QZButtonCore&) {});
  QZInput::StartDrag(b);
  EXPECT_TRUE(QZInput::isDragging);
  EXPECT_EQ(QZInput::dragObject.Get(), b);
  // Set by hand in place of a real drop. The flag has to survive EndDrag because it is read after
  // the release, as the drag tests do; StartDrag clears it so that an old drop does not count for
  // a new drag.
  QZInput::dropConfirmed = true;
  QZInput::EndDrag();
  EXPECT_FALSE(QZInput::isDragging);
  EXPECT_EQ(QZInput::dragObject.Get(), nullptr);
  EXPECT_TRUE(QZInput::dropConfirmed);
  QZInput::StartDrag(b);
  EXPECT_FALSE(QZInput::dropConfirmed);
}

}  // namespace
