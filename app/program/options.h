#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The program's command line: what to run, where, for how long, and where its files go.
namespace program {

struct Options {
  enum class Front { Auto, Window, Headless };
  Front front = Front::Auto;
  int frames = 0;  // 0: until the script ends, or the default run length
  float fps = 60;
  int screenWidth = 1080, screenHeight = 2340;
  bool screenFixed = false;  // --screen given: a window letterboxes that size instead of following
  std::string camera = "auto";
  std::string galleryDir;  // empty: the user's Pictures folder
  std::string prefsDir;    // empty: the default folder
  std::string audio = "auto";
  std::string audioWav;
  std::string png;
  std::optional<std::uint32_t> seed;
  std::string script;
  double scriptWait = 10;  // seconds a step may wait for what it names
  std::string log;
  std::string demo;  // empty: the app
};

struct ParseResult {
  enum class Kind { Run, Help, Error };
  Kind kind = Kind::Run;
  Options options;
  std::string error;  // one line, ready for standard error
};

// Parses the arguments after the program name. Never exits and never throws.
ParseResult ParseOptions(const std::vector<std::string>& args);

// The text of --help.
std::string HelpText();

// Headless runs without a script and without --frames run this long (seconds of frames).
inline constexpr float kDefaultHeadlessSeconds = 20;

}  // namespace program
