/*
 * Runs the reminder, push registration, analytics and rating components in the test host, a frame
 * at a time, and checks what they leave in the preferences, the log, the push service and the link
 * opener. The host's clock reads now_ through a lambda, so a test moves time by assigning that
 * member and then stepping. The reminder tests start the component with RunNofi, and most read the
 * stored due time back through Stored. The last test calls the text helpers directly and needs no
 * host.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "app/engagement/n_analytic.h"
#include "app/engagement/n_nofi.h"
#include "app/engagement/n_push_init.h"
#include "app/engagement/n_rate_us.h"
#include "platform/host/date_binary.h"
#include "platform/push/push_service.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "tests/support/host_fixture.h"

namespace {

using namespace std::chrono;

class EngagementTest : public testing_support::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    // 2026-03-14 09:30 UTC.
    now_ = sys_days{year{2026} / 3 / 14} + hours(9) + minutes(30);
    // The lambda reads now_ at each call, so a later assignment moves the host's time without
    // setting the source again.
    H().Clock().SetSource([this] { return now_; });
    // With local time an hour ahead of UTC, a due time stored from the local reading would come
    // out 60 minutes off.
    H().Clock().SetLocalOffset(minutes(60));
  }
  // Each call adds a fresh component and stands for another start of the program: the preferences
  // carry over from the call before, and the frame lets the component's start code run.
  void RunNofi() {
    H().CreateObject("Reminder")->AddComponent<NNofi>();
    Step(0.02f);
  }
  system_clock::time_point Stored() {
    auto d = host::ParseStoredDate(H().Prefs().GetString("Nnofi", "0"));
    EXPECT_TRUE(d);
    EXPECT_EQ(d->kind, host::DateKind::Local);
    // The cast only holds for dates the system clock can represent, so the far-date test compares
    // the stored text instead.
    return time_point_cast<system_clock::duration>(d->utc);
  }
  system_clock::time_point now_;
};

TEST_F(EngagementTest, ReminderFirstRunThreeHoursLaterAndADayLater) {
  RunNofi();
  EXPECT_TRUE(log_.Contains("Set Nofi"));
  const auto first = now_;
  EXPECT_EQ(Stored(), first + hours(24));
  EXPECT_EQ(H().Prefs().GetString("Nnofi")[0], '-');  // a local time: the text is negative

  // Without this the line logged by the first run would still be found.
  log_.Clear();
  now_ = first + hours(3);
  RunNofi();
  EXPECT_FALSE(log_.Contains("Set Nofi"));
  EXPECT_EQ(Stored(), first + hours(24));

  // The stored time, first + 24 h, is now an hour past, so the new one lands at first + 49 h.
  now_ = first + hours(25);
  RunNofi();
  EXPECT_TRUE(log_.Contains("Set Nofi"));
  EXPECT_EQ(Stored(), now_ + hours(24));
}

TEST_F(EngagementTest, ReminderEncodingRoundTripsAndKnownText) {
  // 2026-03-15 09:30 UTC as a local time: ticks since 0001-01-01 with the top bit set (the text
  // worked out by hand from the calendar).
  const std::int64_t ticks = host::kTicksAtUnixEpoch +
                             duration_cast<host::DateTicks>((now_ + hours(24)).time_since_epoch()).count();
  // Setting bit 63 makes the signed value negative: 639091638000000000 - 9223372036854775808 =
  // -8584280398854775808, the text expected below.
  const std::int64_t expected = static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks) | (1ull << 63));
  RunNofi();
  EXPECT_EQ(H().Prefs().GetString("Nnofi"), std::to_string(expected));
  EXPECT_EQ(H().Prefs().GetString("Nnofi"), "-8584280398854775808");
  // A value made by the rules reads back as the same moment.
  auto d = host::ParseStoredDate(std::to_string(expected));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->utc.time_since_epoch().count() + host::kTicksAtUnixEpoch, ticks);
}

TEST_F(EngagementTest, UnreadableReminderCountsAsMissing) {
  // "12abc" begins with good digits but must not be read as 12, and the last value is too large
  // for a signed 64-bit integer.
  for (const char* bad : {"soon", "", "12abc", "99999999999999999999"}) {
    SCOPED_TRACE(bad);
    H().Prefs().SetString("Nnofi", bad);
    log_.Clear();
    RunNofi();
    EXPECT_TRUE(log_.Contains("Nnofi: stored reminder time is unreadable, setting a new one"));
    EXPECT_TRUE(log_.Contains("Set Nofi"));
    EXPECT_EQ(Stored(), now_ + hours(24));
  }
}

TEST_F(EngagementTest, ReminderIsShownIfTheProgramRunsAtItsTime) {
  auto notifier = std::make_unique<push::RecordingNotifier>();
  // The service takes ownership in SetNotifier, so a raw pointer is kept for looking at what was
  // recorded.
  auto* seen = notifier.get();
  push::PushService::SetNotifier(std::move(notifier));
  RunNofi();
  // One hour short of the 24 h due time nothing may appear; the next hour reaches it exactly.
  now_ += hours(23);
  Step(0.02f);
  EXPECT_TRUE(seen->Notifications().empty());
  now_ += hours(1);
  Step(0.02f);
  ASSERT_EQ(seen->Notifications().size(), 1u);
  EXPECT_EQ(seen->Notifications()[0].body, NNofi().msg);
}

// Dates past what the nanosecond system clock holds (2262) are still in the future.
TEST_F(EngagementTest, AFarReminderIsKeptAndNotShownAtStart) {
  // The last entry is the largest tick count; the epoch is subtracted because DateTime64 counts
  // from 1970 and kMaxDateTicks from year 1.
  const host::DateTime64 far[] = {
      host::DateTime64(sys_days{year{2300} / 1 / 1}),
      host::DateTime64(sys_days{year{9999} / 12 / 31} + hours(23)),
      host::DateTime64(host::DateTicks(host::kMaxDateTicks - host::kTicksAtUnixEpoch)),
  };
  for (const host::DateTime64 when : far) {
    SCOPED_TRACE(when.time_since_epoch().count());
    auto notifier = std::make_unique<push::RecordingNotifier>();
    auto* seen = notifier.get();
    push::PushService::SetNotifier(std::move(notifier));
    const std::string stored = host::StoredDateText(when, host::DateKind::Local);
    H().Prefs().SetString("Nnofi", stored);
    log_.Clear();
    RunNofi();
    // Extra frames give a due time that wrapped into the past the chance to be shown.
    Step(0.02f, 3);
    EXPECT_FALSE(log_.Contains("Set Nofi"));
    EXPECT_EQ(H().Prefs().GetString("Nnofi"), stored);
    // The kept reminder is scheduled again although its stored text is left alone.
    EXPECT_EQ(push::PushService::ScheduledCount(), 1u);
    EXPECT_TRUE(seen->Notifications().empty());
  }
}

TEST_F(EngagementTest, PushRegistration) {
  auto* push = H().CreateObject("Push")->AddComponent<NPushInit>();
  Step(0.02f);
  EXPECT_TRUE(push::IsValidAppId(push->AppID));
  EXPECT_TRUE(push::PushService::Registered());
  EXPECT_EQ(push::PushService::AppId(), push->AppID);
  EXPECT_EQ(push::PushService::FocusDisplay(), push::InFocusDisplay::Notification);
  EXPECT_TRUE(log_.Contains("Push notifications: registering with the push service"));
  push::PushService::Post("t", "b");
  push::PushService::OpenLast();  // the callback does nothing, and nothing breaks
}

TEST_F(EngagementTest, PushRegistrationWithABadIdIsRefused) {
  // The id is replaced before the frame in which the component would register.
  H().CreateObject("Push")->AddComponentWith<NPushInit>([](NPushInit& p) { p.AppID = "not-a-guid"; });
  Step(0.02f);
  EXPECT_FALSE(push::PushService::Registered());
}

TEST_F(EngagementTest, AnalyticHooksTheButtonOnly) {
  auto* withButton = H().CreateObject("Button");
  withButton->AddComponent<ui::Image>();
  auto* button = withButton->AddComponent<ui::Button>();
  withButton->AddComponent<NAnalytic>();
  // Has no button to hook, and must get through the frame all the same.
  H().CreateObject("Plain")->AddComponent<NAnalytic>();
  Step(0.02f);
  EXPECT_EQ(button->onClick().ListenerCount(), 1u);
  button->onClick().Invoke();  // sends nothing
}

TEST_F(EngagementTest, RateUsOpensTheStoreLinkThroughTheOpener) {
  struct Row {
    const char* id;
    const char* opened;  // nullptr: refused
  };
  // In the third row the '&' would add a second parameter to the link; the rows after it hold a
  // space, a leading dash and an empty part between dots.
  const Row rows[] = {{NRateUs::kStorePackageId, "market://details?id=com.example.xrayscanner"},
                      {"", "market://details?id="},
                      {"com.example.app&x=1", nullptr},
                      {"com.example app", nullptr},
                      {"-rf", nullptr},
                      {"com..x", nullptr}};
  auto& opener = dynamic_cast<host::RecordingUrlOpener&>(H().Urls());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    // The opener keeps links from earlier rows, so each row is judged by the growth of the list.
    const std::size_t before = opener.Opened().size();
    auto* rate = H().CreateObject("Rate")->AddComponentWith<NRateUs>([&](NRateUs& n) { n.gameId = r.id; });
    rate->RateUs();
    if (r.opened) {
      ASSERT_EQ(opener.Opened().size(), before + 1);
      EXPECT_EQ(opener.Opened().back(), r.opened);
    } else {
      EXPECT_EQ(opener.Opened().size(), before);
    }
  }
}

TEST(NotificationText, CleanedAndQuoted) {
  // Line break and tab become spaces and the control byte is dropped. The literal is split because
  // "\x01c" would be read as the single byte 0x1c.
  EXPECT_EQ(push::CleanNotificationText("a\nb\x01" "c\td"), "a bc d");
  // Two letters of two bytes each: a limit of 3 bytes would cut the second in half, so only the
  // first stays.
  EXPECT_EQ(push::CleanNotificationText("\xC3\xA9\xC3\xA9", 3), "\xC3\xA9");
  EXPECT_EQ(push::BusStringLiteral("say \"hi\" \\ now"), "\"say \\\"hi\\\" \\\\ now\"");
}

}  // namespace
