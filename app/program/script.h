#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text format of scripted runs: one step a line, "at SECONDS COMMAND ARGS...".
//   at 1.5 click StartButton         press and release at the centre of the named control
//   at 2 key escape                  the back key
//   at 3 shot entry.png              the framebuffer at that moment, as a PNG
//   at 3 expect-log "exact line"     the line has been logged since the run began
//   at 3 expect-pref index 3         an unquoted integer compares the int preference,
//   at 3 expect-pref name "Phone"    anything else the string preference
//   at 9 quit                        ends the run
// Blank lines and lines starting with '#' are ignored. Times are seconds of real (unscaled) time
// since the run began and never go back. Quoted text takes \" and \\ escapes.
namespace program {

struct ScriptStep {
  enum class Kind { Click, Key, Shot, ExpectLog, ExpectPref, Quit };
  int line = 0;       // 1-based line of the script
  double at = 0;      // seconds
  Kind kind = Kind::Quit;
  std::string first;  // control name, key, file, log line or preference key
  std::string second; // preference value
  bool secondIsInt = false;
  int intValue = 0;
  std::string text;   // the step as written, for messages
};

struct Script {
  std::vector<ScriptStep> steps;
};

// nullopt and "line N: what is wrong" in `error` when the text is not a valid script.
std::optional<Script> ParseScript(std::string_view text, std::string* error);
// A script is a page of text; a larger file is not one.
inline constexpr std::size_t kMaxScriptBytes = 1u << 20;

// The same for a file (a regular file, at most kMaxScriptBytes); the error then names the file.
std::optional<Script> LoadScript(const std::string& path, std::string* error);

}  // namespace program
