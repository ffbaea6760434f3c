/*
 * Logs texts holding control bytes and checks that each gives exactly one line, with every such
 * byte written as \x and two hex digits.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/host/log.h"

namespace {

TEST(Log, ControlBytesFromOutsideCannotSplitCutOrColourALine) {
  struct Case {
    std::string text, logged;
  };
  // The text with a zero byte is given its length, 8, because building a string from the bare
  // literal would stop at "cut".
  const Case cases[] = {
      {"Preferences file /tmp/a.json is corrupt", "Preferences file /tmp/a.json is corrupt"},
      {"path /tmp/x\nForged line", "path /tmp/x\\x0aForged line"},
      {std::string("cut\0here", 8), "cut\\x00here"},
      {"\x1b[31mred\x7f", "\\x1b[31mred\\x7f"},
      {"tab\tand\rreturn", "tab\\x09and\\x0dreturn"},
      {"caf\xc3\xa9 \\ \"quoted\"", "caf\xc3\xa9 \\ \"quoted\""},  // UTF-8 and punctuation stay
  };
  for (const Case& c : cases) {
    host::LogCapture log;
    host::Log(c.text);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], c.logged);
    EXPECT_EQ(host::EscapedLogText(c.text), c.logged);
  }
}

}  // namespace
