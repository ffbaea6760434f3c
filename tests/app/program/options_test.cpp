/*
 * Feeds argument lists to ParseOptions and checks which of its three outcomes comes back: run with
 * options, show help, or an error text. Defaults and accepted values are checked field by field.
 * Refused input goes through a table of BadCase rows, each run as its own test by OptionsRejects
 * and compared with the complete message, so a change of wording in the parser has to be made here
 * too.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "app/program/options.h"

namespace {

using program::Options;
using program::ParseOptions;
using program::ParseResult;

TEST(Options, DefaultsRunTheAppAtThePhoneSize) {
  const ParseResult r = ParseOptions({});
  ASSERT_EQ(r.kind, ParseResult::Kind::Run);
  EXPECT_EQ(r.options.front, Options::Front::Auto);
  EXPECT_EQ(r.options.screenWidth, 1080);
  EXPECT_EQ(r.options.screenHeight, 2340);
  EXPECT_FALSE(r.options.screenFixed) << "a window follows its own size";
  EXPECT_EQ(r.options.frames, 0);
  EXPECT_FALSE(r.options.seed.has_value());
  EXPECT_TRUE(r.options.demo.empty());
}

TEST(Options, GoodValuesAreTaken) {
  // The seed is the largest 32-bit unsigned value, 2^32 - 1; one more is refused in the table of
  // bad cases.
  const ParseResult r =
      ParseOptions({"--headless", "--frames", "120", "--fps", "30", "--screen", "720x1280", "--seed", "4294967295",
                    "--script", "tour.script", "--script-wait", "2.5", "--log", "run.log", "--png", "last.png", "--camera", "image:a.jpg",
                    "--gallery-dir", "g", "--prefs-dir", "p", "--audio-wav", "o.wav", "--demo", "audio"});
  ASSERT_EQ(r.kind, ParseResult::Kind::Run) << r.error;
  const Options& o = r.options;
  EXPECT_EQ(o.front, Options::Front::Headless);
  EXPECT_EQ(o.frames, 120);
  EXPECT_FLOAT_EQ(o.fps, 30);
  EXPECT_EQ(o.screenWidth, 720);
  EXPECT_EQ(o.screenHeight, 1280);
  // Giving --screen does more than set the two sizes: it also stops the window's own size from
  // replacing them.
  EXPECT_TRUE(o.screenFixed);
  EXPECT_EQ(o.seed, 4294967295u);
  EXPECT_EQ(o.script, "tour.script");
  EXPECT_DOUBLE_EQ(o.scriptWait, 2.5);
  EXPECT_EQ(o.log, "run.log");
  EXPECT_EQ(o.png, "last.png");
  EXPECT_EQ(o.camera, "image:a.jpg");
  EXPECT_EQ(o.galleryDir, "g");
  EXPECT_EQ(o.prefsDir, "p");
  // No --audio was given: naming a file with --audio-wav selects "wav" by itself. The reverse,
  // --audio wav without a file, is an error.
  EXPECT_EQ(o.audio, "wav");
  EXPECT_EQ(o.audioWav, "o.wav");
  EXPECT_EQ(o.demo, "audio");
}

TEST(Options, HelpWinsWhereverItStands) {
  // The options before --help are valid here, and help still takes the place of a run.
  EXPECT_EQ(ParseOptions({"--frames", "5", "--help"}).kind, ParseResult::Kind::Help);
  EXPECT_EQ(ParseOptions({"-h"}).kind, ParseResult::Kind::Help);
  const std::string help = program::HelpText();
  for (const char* option : {"--window", "--headless", "--frames", "--fps", "--screen", "--camera", "--gallery-dir",
                             "--prefs-dir", "--audio", "--audio-wav", "--png", "--seed", "--script", "--script-wait", "--log",
                             "--demo", "--help"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

// An argument list and the whole error text it must produce.
struct BadCase {
  std::vector<std::string> args;
  std::string error;
};

// Adds nothing to the base; the suite needs a class of its own to be given BadCase parameters.
class OptionsRejects : public ::testing::TestWithParam<BadCase> {};

TEST_P(OptionsRejects, NamingTheOptionAndTheValue) {
  const ParseResult r = ParseOptions(GetParam().args);
  EXPECT_EQ(r.kind, ParseResult::Kind::Error);
  EXPECT_EQ(r.error, GetParam().error);
}

// The rows sit at the edges of what is taken: 0 frames, a number with a tail such as "12x", a
// width of 0 in "0x100", a seed one past 32 bits, and "nan", which a floating-point parser may
// accept as a number. A line break in a value is printed as \x0a, which keeps the message on one
// line. Camera errors add a reason after the value; a missing value and an unknown option have
// forms of their own.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsRejects,
    ::testing::Values(BadCase{{"--frames", "abc"}, "xray: bad value 'abc' for --frames"},
                      BadCase{{"--frames", "0"}, "xray: bad value '0' for --frames"},
                      BadCase{{"--frames", "-3"}, "xray: bad value '-3' for --frames"},
                      BadCase{{"--frames", "12x"}, "xray: bad value '12x' for --frames"},
                      BadCase{{"--fps", "0"}, "xray: bad value '0' for --fps"},
                      BadCase{{"--frames", "1\n2"}, "xray: bad value '1\\x0a2' for --frames"},
                      BadCase{{"--camera", "v4l2:/dev/sda"},
                              "xray: bad value 'v4l2:/dev/sda' for --camera: v4l2 needs a node like /dev/video0, "
                              "not '/dev/sda'"},
                      BadCase{{"--script-wait", "-1"}, "xray: bad value '-1' for --script-wait"},
                      BadCase{{"--script-wait", "nan"}, "xray: bad value 'nan' for --script-wait"},
                      BadCase{{"--screen", "1080"}, "xray: bad value '1080' for --screen"},
                      BadCase{{"--screen", "0x100"}, "xray: bad value '0x100' for --screen"},
                      BadCase{{"--screen", "99999x100"}, "xray: bad value '99999x100' for --screen"},
                      BadCase{{"--seed", "-1"}, "xray: bad value '-1' for --seed"},
                      BadCase{{"--seed", "4294967296"}, "xray: bad value '4294967296' for --seed"},
                      BadCase{{"--camera", "webcam"},
                              "xray: bad value 'webcam' for --camera: unknown camera 'webcam' (use auto, v4l2, "
                              "v4l2:/dev/videoN, builtin, image:PATH or none)"},
                      BadCase{{"--audio", "loud"}, "xray: bad value 'loud' for --audio"},
                      BadCase{{"--demo", "nope"}, "xray: bad value 'nope' for --demo"},
                      BadCase{{"--png", ""}, "xray: bad value '' for --png"},
                      BadCase{{"--script"}, "xray: --script needs a value (see --help)"},
                      BadCase{{"--bogus"}, "xray: unknown option '--bogus' (see --help)"},
                      BadCase{{"--audio", "wav"}, "xray: --audio wav needs --audio-wav FILE"}),
    [](const ::testing::TestParamInfo<BadCase>& p) {
      // Readable case names: the option and a hint of the value.
      std::string name;
      // GoogleTest allows only letters, digits and underscores in these names. The cast matters
      // because isalnum is undefined for a negative char.
      for (const std::string& a : p.param.args)
        for (char c : a) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      // The index keeps names apart when different characters turn into the same underscores:
      // {"--frames", "-3"} at index 2 becomes "__frames_3_2".
      return name.empty() ? "empty" : name + "_" + std::to_string(p.index);
    });

}  // namespace
