/*
 * Checks a countdown that keeps its end time in the preference store under its key and so survives
 * a restart. Two clocks drive it: Step() feeds frame time that is taken off f_timeLeft, while the
 * injected `now` moves only when a test changes it and counts for stored ends and time away. A
 * test that calls StartTimer or StartTimerSeconds first runs one frame, because the component's
 * own start ends a countdown that has no stored end.
 */
#include "app/screens/n_timer.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/host/date_binary.h"
#include "platform/host/host.h"
#include "tests/support/host_fixture.h"

namespace {

using namespace std::chrono_literals;

// A countdown on its own object, with a text on another and a button; the clock is injected.
class NTimerTest : public testing_support::HostFixture {
 protected:
  std::chrono::system_clock::time_point now{std::chrono::sys_days{std::chrono::year{2024} / 3 / 10} + 9h};
  ui::Text* text = nullptr;
  ui::Button* button = nullptr;
  int calls = 0;

  void SetUp() override {
    HostFixture::SetUp();
    H().Clock().SetSource([this] { return now; });
    // One hour ahead of UTC, so that mixing up local time and UTC shows: `now` is 09:00 UTC but
    // 10:00 local.
    H().Clock().SetLocalOffset(std::chrono::minutes(60));
  }
  // Builds the scene's countdown; a restart of the app builds it again over the same store.
  NTimer* MakeTimer() {
    text = H().CreateObject("Timer Text")->AddComponent<ui::Text>();
    button = H().CreateObject("Button")->AddComponent<ui::Button>();
    // The fields are set in the initialiser. A test that wants a callback from the start's check
    // must set it before the first Step, which runs that check.
    return H().CreateObject("Timer")->AddComponentWith<NTimer>([this](NTimer& t) {
      t.timerText = text;
      t.button = button;
      t.keyTimmer = "bonus";
    });
  }
  // Preferences, `now` and `calls` live on through this, but `text`, `button` and the timer
  // pointer are dead until the scene is built again. The zero-length frame lets the host finish
  // the destruction without taking time off anything.
  void Restart() {
    for (host::SceneObject* o : H().Objects()) H().Destroy(o);
    Step(0);
  }
  QZ::VoidDelegate Counter() {
    return QZ::VoidDelegate::FromClosure([this] { ++calls; });
  }
  // Both signs must agree: an end hides the text's object and makes the button clickable again, a
  // start does the opposite.
  bool Running() const { return text->sceneObject().ActiveSelf() && !button->Interactable(); }
};

TEST_F(NTimerTest, AFirstStartWithNoStoredKeyEndsAtOnce) {
  NTimer* timer = MakeTimer();
  timer->callBack = Counter();
  Step(1.0f / 60);
  // A lower bound, since the start's check and the same frame's step can both report the end.
  EXPECT_GE(calls, 1);
  EXPECT_TRUE(button->Interactable());
  EXPECT_FALSE(text->sceneObject().ActiveSelf());
  EXPECT_FALSE(H().Prefs().HasKey("bonus"));
}

// Nothing marks a countdown as ended: a timer beside the text ends again every frame, one on the
// text's own object stops with it.
TEST_F(NTimerTest, WhereTheTimerSitsDecidesWhetherTheEndRepeats) {
  MakeTimer()->callBack = Counter();
  Step(1.0f / 60, 3);
  EXPECT_EQ(calls, 4) << "the start's check, then every frame's step";

  Restart();
  // The first scene left 4 here.
  calls = 0;
  text = H().CreateObject("Timer Text")->AddComponent<ui::Text>();
  // The end deactivates the text's object and this timer with it, so no step follows the start's
  // check. There is no button, which the timer has to bear.
  text->sceneObject().AddComponentWith<NTimer>([this](NTimer& t) {
    t.timerText = text;
    t.keyTimmer = "bonus";
    t.callBack = Counter();
  });
  Step(1.0f / 60, 3);
  EXPECT_EQ(calls, 1);
}

TEST_F(NTimerTest, StartTimerStoresTheEndAsALocalDateAndLogsIt) {
  NTimer* timer = MakeTimer();
  Step(1.0f / 60);
  timer->StartTimer(2, Counter());
  EXPECT_TRUE(Running());
  const std::string stored = H().Prefs().GetString("bonus");
  const auto decoded = host::ParseStoredDate(stored);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->kind, host::DateKind::Local);
  // The stored value decodes to 09:02 UTC although its kind is local; only the log line shows
  // 10:02.
  EXPECT_EQ(decoded->utc, host::ToDateTime64(now + 2min));
  EXPECT_EQ(stored.front(), '-');  // the local kind sets the top bit
  EXPECT_TRUE(log_.Contains("Save time 03/10/2024 10:02:00")) << "local time is UTC + 1 h";
  EXPECT_DOUBLE_EQ(timer->f_timeLeft, 120.0);
}

TEST_F(NTimerTest, ACountdownCarriesOnAcrossARestart) {
  NTimer* first = MakeTimer();
  Step(1.0f / 60);
  first->StartTimer(2, Counter());
  H().Quit();
  Restart();
  // The stored end is 120 s after the start. With 30 s gone between the runs the new timer begins
  // at 90, and one half-second frame leaves 89.5, shown with the fraction cut off.
  now += 30s;
  NTimer* again = MakeTimer();
  Step(0.5f);
  EXPECT_TRUE(Running());
  EXPECT_NEAR(again->f_timeLeft, 89.5, 1e-3);
  EXPECT_EQ(text->Content(), "00:01:29");
  EXPECT_EQ(calls, 0);
}

TEST_F(NTimerTest, APastStoredEndEndsAtOnceOnTheNextStart) {
  H().Prefs().SetString("bonus", host::StoredDateText(host::ToDateTime64(now - 1s), host::DateKind::Local));
  NTimer* timer = MakeTimer();
  timer->callBack = Counter();
  Step(1.0f / 60);
  EXPECT_GE(calls, 1);
  EXPECT_FALSE(text->sceneObject().ActiveSelf());
}

TEST_F(NTimerTest, AnUnreadableStoredValueCountsAsNoneWithALogLine) {
  H().Prefs().SetString("bonus", "tomorrow");
  MakeTimer()->callBack = Counter();
  Step(1.0f / 60);
  EXPECT_GE(calls, 1);
  EXPECT_TRUE(log_.Contains("NTimer: the end time stored under bonus is not a date; counted as none"));
}

TEST_F(NTimerTest, CountsDownEachFrameAndEndsWithTheCallback) {
  NTimer* timer = MakeTimer();
  Step(1.0f / 60);
  timer->StartTimerSeconds(2, Counter(), "00.0");
  Step(0.5f);
  // 2 - 0.5 = 1.5, and the pattern's point comes out as a colon.
  EXPECT_EQ(text->Content(), "01:5");
  Step(0.5f, 3);
  // The fourth half second brings the time to exactly 0, which is still shown; the end comes on
  // the next frame, which finds nothing left.
  EXPECT_EQ(text->Content(), "00:0");
  EXPECT_EQ(calls, 0);
  Step(0.5f);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(button->Interactable());
  EXPECT_FALSE(text->sceneObject().ActiveSelf());
}

TEST_F(NTimerTest, AFrozenCountdownNeitherChangesItsTextNorEnds) {
  NTimer* timer = MakeTimer();
  Step(1.0f / 60);
  timer->StartTimerSeconds(1, Counter(), "00.0");
  Step(0.25f);
  const std::string shown = text->Content();
  timer->StopTime();
  Step(0.5f, 6);
  EXPECT_EQ(text->Content(), shown);
  EXPECT_EQ(calls, 0);
  timer->ResumeTime();
  // 0.75 s were left at the freeze. These frames bring it to 0.25, then below zero, and the third
  // one ends it; a fourth would call back again.
  Step(0.5f, 3);
  EXPECT_EQ(calls, 1);
}

TEST_F(NTimerTest, StartTimerWithMinutesOnlyKeepsCallbackAndPattern) {
  NTimer* timer = MakeTimer();
  Step(1.0f / 60);
  timer->StartTimerSeconds(1, Counter(), "#0:00");
  timer->StartTimer(1);
  EXPECT_EQ(timer->format, "#0:00");
  EXPECT_DOUBLE_EQ(timer->f_timeLeft, 60.0);
  Step(0.5f);
  EXPECT_EQ(text->Content(), "0:59");
  timer->f_timeLeft = 0;
  // Zeroing the field skips the wait. The callback came with the seconds, so this call shows that
  // StartTimer(1) kept it.
  Step(0.5f);
  EXPECT_EQ(calls, 1);
}

// One trip away is usually told twice (pause and focus lost); it is counted once.
TEST_F(NTimerTest, TimeAwayIsTakenOffOnceWhateverEventsTellOfIt) {
  struct Trip {
    const char* name;
    bool pause, focus;
  };
  for (const Trip trip : {Trip{"pause only", true, false}, Trip{"focus only", false, true},
                          Trip{"pause and focus", true, true}}) {
    SCOPED_TRACE(trip.name);
    NTimer* timer = MakeTimer();
    Step(1.0f / 60);
    // The key of the trip before is still stored; this start replaces it with an end 5 minutes
    // from `now`.
    timer->StartTimer(5, {});
    if (trip.pause) H().SendApplicationPause(true);
    if (trip.focus) H().SendApplicationFocus(false);
    // No frame runs during the trip, so the loss comes from the clock alone: 300 - 60 = 240, where
    // counting both events would give 180.
    now += 60s;
    if (trip.focus) H().SendApplicationFocus(true);
    if (trip.pause) H().SendApplicationPause(false);
    EXPECT_DOUBLE_EQ(timer->f_timeLeft, 240.0);
    EXPECT_FALSE(timer->IsAway());
    Restart();
  }
}

TEST_F(NTimerTest, FocusGainedWithoutATripAwayChangesNothing) {
  NTimer* timer = MakeTimer();
  Step(1.0f / 60);
  timer->StartTimer(5, {});
  H().SendApplicationFocus(true);  // a window reports focus when it first shows
  EXPECT_DOUBLE_EQ(timer->f_timeLeft, 300.0);
}

TEST_F(NTimerTest, QuittingWritesTheEndAgainOnlyWhenThereIsOne) {
  // A countdown whose start never ran holds no end time either.
  MakeTimer()->sceneObject().SetActive(false);
  Step(1.0f / 60);
  H().Quit();
  EXPECT_FALSE(H().Prefs().HasKey("bonus")) << H().Prefs().GetString("bonus");

  Restart();
  MakeTimer();
  // This time the start does run, but it finds no key and ends, which leaves no end time to write.
  Step(1.0f / 60);
  H().Quit();
  EXPECT_FALSE(H().Prefs().HasKey("bonus"));

  Restart();
  NTimer* timer = MakeTimer();
  Step(1.0f / 60);
  timer->StartTimer(3, {});
  const std::string stored = H().Prefs().GetString("bonus");
  // With the key removed, its return can only come from the quit handler.
  H().Prefs().DeleteKey("bonus");
  timer->OnApplicationQuit();
  EXPECT_EQ(H().Prefs().GetString("bonus"), stored);
}

TEST_F(NTimerTest, ACallbackThatDestroysTheTimerEndsItsWorkThere) {
  NTimer* timer = MakeTimer();
  // The callback runs before the end hides the text, so a timer destroyed here must not go on to
  // that step. The later frames check that it is not stepped again.
  timer->callBack = QZ::VoidDelegate::FromClosure([this, timer] { H().Destroy(&timer->sceneObject()); });
  Step(1.0f / 60);
  Step(1.0f / 60, 2);
  EXPECT_TRUE(text->sceneObject().ActiveSelf()) << "a dead timer leaves the scene alone";
}

TEST(StoredDate, KnownDatesAndTheirDecimalText) {
  using namespace std::chrono;
  // 2024-01-01 00:00 UTC as ticks since 0001-01-01.
  const auto newYear = host::ToDateTime64(sys_days{year{2024} / 1 / 1});
  // The UTC kind is bit 62 above the ticks: 4611686018427387904 + 638396640000000000. The
  // unspecified kind adds nothing, so the next line sees the bare ticks.
  EXPECT_EQ(host::StoredDateText(newYear, host::DateKind::Utc), "5250082658427387904");
  EXPECT_EQ(host::EncodeDate(newYear, host::DateKind::Unspecified), 638396640000000000);
  const auto local = host::ParseStoredDate(host::StoredDateText(newYear, host::DateKind::Local));
  ASSERT_TRUE(local.has_value());
  EXPECT_EQ(local->utc, newYear);
  EXPECT_EQ(local->kind, host::DateKind::Local);
  // Zero has neither kind bits nor ticks; it is a valid date, not a failed parse.
  const auto earliest = host::ParseStoredDate("0");
  ASSERT_TRUE(earliest.has_value());
  EXPECT_EQ(earliest->utc, host::EarliestDate());
}

}  // namespace
