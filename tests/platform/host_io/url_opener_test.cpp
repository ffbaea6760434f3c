/*
 * Tests which URLs are accepted, how they are encoded for the system, what is logged, and which
 * opener MakeUrlOpener picks. The check and the encoding are called directly; RecordingUrlOpener
 * then shows them at work in Open, which logs one line for an accepted or a refused URL and keeps
 * the accepted ones.
 */
#include "platform/host/url_opener.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/host/log.h"
#include "platform/host/system_url_opener.h"

namespace {

struct UrlCase {
  std::string url;
  bool acceptable;
};

// Shell characters are no reason to refuse a URL, since EncodeUrlForSystem deals with them;
// spaces, control characters and bytes above 0x7f are. The row with a NUL gives its length, 21
// bytes of prefix plus 2, because a plain literal would end at the NUL.
const UrlCase kUrls[] = {
    {"http://example.test", true},
    {"https://example.test/path?q=1&r=2#frag", true},
    {"HTTPS://EXAMPLE.TEST", true},
    {"hTTp://example.test", true},
    {"market://details?id=com.example.app", true},
    {"MARKET://details?id=x", true},
    {"https://example.test/a;b$(c)`d`'e'\"f\"|g>h", true},
    {"", false},
    {"-https://example.test", false},
    {"-", false},
    {"ftp://example.test", false},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"data:text/html,hi", false},
    {"mailto:a@example.test", false},
    {"httpx://example.test", false},
    {"https", false},
    {"https:example.test", false},
    {"https://", false},
    {"market:details?id=x", false},
    {"//example.test", false},
    {"example.test", false},
    {" https://example.test", false},
    {"https://example.test/a b", false},
    {"https://example.test/\ta", false},
    {"https://example.test/\n", false},
    {"https://example.test/\r", false},
    {std::string("https://example.test/\0a", 23), false},
    {"https://example.test/\x7f", false},
    {"https://ex\xc3\xa4mple.test", false},
    {"https://example.test/\xe2\x80\xae", false},  // right-to-left override
};

TEST(IsAcceptableUrl, OnlyWebAndStoreLinksWithoutHiddenCharacters) {
  for (const UrlCase& c : kUrls) {
    // Some rows hold line breaks or a NUL, so the failure message shows the URL in its log form.
    EXPECT_EQ(host::IsAcceptableUrl(c.url), c.acceptable) << host::UrlForLog(c.url);
  }
}

TEST(EncodeUrlForSystem, EncodesWhatAShellActsOnAndKeepsTheRest) {
  // The percent sign of %41 is not encoded again, so a URL that is already encoded keeps its
  // meaning. An encoded character becomes its hex code: "$" is 0x24 and turns into %24.
  const std::pair<std::string, std::string> cases[] = {
      {"https://example.test/a-b_c.d~e?x=1&y=(2)*3!#f@g:h,i+j=k/%41", "https://example.test/a-b_c.d~e?x=1&y=(2)*3!#f@g:h,i+j=k/%41"},
      {"https://x.test/$`;|'\"<>\\{}^", "https://x.test/%24%60%3B%7C%27%22%3C%3E%5C%7B%7D%5E"},
  };
  for (const auto& [url, sent] : cases) EXPECT_EQ(host::EncodeUrlForSystem(url), sent);
}

TEST(RecordingUrlOpener, RecordsAcceptedUrlsAndLogsRefusalsSafely) {
  host::LogCapture log;
  host::RecordingUrlOpener opener;
  EXPECT_TRUE(opener.Open("https://example.test/a"));
  // Logged raw, the line break would start a second line that looks like a genuine "Open URL"
  // entry. Written as \x0a it keeps the refusal on one line.
  EXPECT_FALSE(opener.Open("https://example.test/\nOpen URL: https://forged.test"));
  EXPECT_FALSE(opener.Open("ftp://example.test"));
  EXPECT_TRUE(opener.Open("market://details?id=x"));
  EXPECT_EQ(opener.Opened(), (std::vector<std::string>{"https://example.test/a", "market://details?id=x"}));
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             "Open URL: https://example.test/a",
                             R"(URL refused: https://example.test/\x0aOpen\x20URL:\x20https://forged.test)",
                             "URL refused: ftp://example.test",
                             "Open URL: market://details?id=x",
                         }));
}

TEST(RecordingUrlOpener, LongUrlsAreCutShortInTheLog) {
  host::LogCapture log;
  host::RecordingUrlOpener opener;
  const std::string path(10'000'000, 'a');
  EXPECT_TRUE(opener.Open("https://example.test/" + path));
  EXPECT_FALSE(opener.Open("https://example.test/" + path + "\n"));
  ASSERT_EQ(log.Lines().size(), 2u);
  // The part before the path is 21 bytes long, so the log keeps kMaxLoggedUrlBytes bytes of the
  // URL in all. The size after the dots is that of the whole URL: 21 + 10000000, and one more for
  // the line break in the refused one.
  const std::string shown = "https://example.test/" + path.substr(0, host::kMaxLoggedUrlBytes - 21);
  EXPECT_EQ(log.Lines()[0], "Open URL: " + shown + "... (10000021 bytes)");
  EXPECT_EQ(log.Lines()[1], "URL refused: " + shown + "... (10000022 bytes)");
  EXPECT_EQ(opener.Opened().at(0).size(), 10'000'021u);  // what is opened is never cut
}

TEST(MakeUrlOpener, SystemOpenerOnlyInADesktopSession) {
  EXPECT_NE(dynamic_cast<host::SystemUrlOpener*>(host::MakeUrlOpener(true).get()), nullptr);
  EXPECT_NE(dynamic_cast<host::RecordingUrlOpener*>(host::MakeUrlOpener(false).get()), nullptr);
}

}  // namespace
