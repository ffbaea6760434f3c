/*
 * Turns the argument list into an Options value, a request for help or a one-line error. One loop
 * reads an option and, where it takes one, the value after it; small parsers check the range and
 * write their output only on success. Later options overwrite earlier ones, and the first problem
 * ends the parse. The check that involves two options waits until the loop is over. Code that runs
 * later dereferences parsed camera and audio choices without testing them, so it depends on the
 * checks made here.
 */
#include "app/program/options.h"

#include "platform/camera/camera_option.h"
#include "platform/host/log.h"

#include <charconv>
#include <cmath>

namespace program {
namespace {

// The whole text must be a number within lo and hi, both included. from_chars stops at the first
// character it cannot use, so "12x" leaves ptr short of end and fails, as do an empty text, a
// leading space or a plus sign. A number too large for long long is reported through ec. On
// failure out keeps its old value.
bool ParseInt(const std::string& text, long long lo, long long hi, long long& out) {
  long long v = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || v < lo || v > hi) return false;
  out = v;
  return true;
}

// Whole numbers only, so "29.97" is refused. The lower bound of 1 matters because the headless
// loop divides by this value to get the length of a frame.
bool ParseFps(const std::string& text, float& out) {
  long long v = 0;
  if (!ParseInt(text, 1, 1000, v)) return false;
  out = static_cast<float>(v);
  return true;
}

// Splits at the first x: "1080x2340" gives 1080 and 2340, while "1080x2340x2" fails because
// "2340x2" is not entirely a number. Both halves are checked before either output is written, so a
// bad height cannot leave a new width behind.
bool ParseSize(const std::string& text, int& w, int& h) {
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  long long a = 0, b = 0;
  if (!ParseInt(text.substr(0, x), 16, 16384, a) || !ParseInt(text.substr(x + 1), 16, 16384, b)) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

// Seconds, from 0 to an hour.
bool ParseSeconds(const std::string& text, double& out) {
  double v = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  // The range test is written as a negation so that NaN, which from_chars accepts as "nan", is
  // refused too: every comparison with it is false.
  if (ec != std::errc() || ptr != end || !(v >= 0 && v <= 3600)) return false;
  out = v;
  return true;
}

// The match is exact and case-sensitive.
bool OneOf(const std::string& text, std::initializer_list<const char*> choices) {
  for (const char* c : choices)
    if (text == c) return true;
  return false;
}

// Empty when the camera choice is valid, else the parser's reason.
std::string CameraProblem(const std::string& text) {
  std::string why;
  if (camera::ParseCameraOption(text, &why)) return {};
  // The caller's message already names --camera, so the same prefix is cut from the parser's
  // reason to avoid saying it twice.
  constexpr std::string_view prefix = "camera: ";
  if (why.rfind(prefix, 0) == 0) why.erase(0, prefix.size());
  return why.empty() ? "not a camera" : why;
}

}  // namespace

ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  // Marks the shared result as an error and returns a copy of it, so a caller can write return
  // fail(...). Options read before the problem stay filled in, which is why kind has to be looked
  // at first.
  auto fail = [&r](std::string message) {
    r.kind = ParseResult::Kind::Error;
    r.error = "xray: " + host::EscapedLogText(message);
    return r;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Help wins over whatever follows it, even an invalid option, but an error found earlier has
    // already returned.
    if (a == "--help" || a == "-h") {
      r.kind = ParseResult::Kind::Help;
      return r;
    }
    if (a == "--window") {
      o.front = Options::Front::Window;
      continue;
    }
    if (a == "--headless") {
      o.front = Options::Front::Headless;
      continue;
    }
    // This list decides which options consume a value, and the chain below decides what is done
    // with it. A name added here alone would have its value accepted and then dropped without a
    // message.
    static const char* const kValued[] = {"--frames", "--fps",   "--screen", "--camera", "--gallery-dir",
                                          "--prefs-dir", "--audio", "--audio-wav", "--png", "--seed",
                                          "--script", "--script-wait", "--log", "--demo"};
    bool valued = false;
    for (const char* v : kValued) valued = valued || a == v;
    if (!valued) return fail("unknown option '" + a + "' (see --help)");
    if (i + 1 >= args.size()) return fail(a + " needs a value (see --help)");
    // The next argument is taken as the value whatever it looks like: "--png --seed" names a file
    // called --seed. The index moves on here so that the loop does not read the value as an
    // option.
    const std::string& value = args[++i];
    auto bad = [&]() { return fail("bad value '" + value + "' for " + a); };
    long long n = 0;
    if (a == "--frames") {
      if (!ParseInt(value, 1, 100'000'000, n)) return bad();
      o.frames = static_cast<int>(n);
    } else if (a == "--fps") {
      if (!ParseFps(value, o.fps)) return bad();
    } else if (a == "--screen") {
      if (!ParseSize(value, o.screenWidth, o.screenHeight)) return bad();
      o.screenFixed = true;
    } else if (a == "--seed") {
      // The upper bound is 4294967295, the largest 32-bit unsigned value, so the cast below loses
      // nothing.
      if (!ParseInt(value, 0, 0xFFFFFFFFll, n)) return bad();
      o.seed = static_cast<std::uint32_t>(n);
    } else if (a == "--script-wait") {
      if (!ParseSeconds(value, o.scriptWait)) return bad();
    } else if (a == "--camera") {
      if (const std::string why = CameraProblem(value); !why.empty())
        return fail("bad value '" + value + "' for --camera: " + why);
      // Only the text is kept; the run parses it again when it installs the camera.
      o.camera = value;
    } else if (a == "--audio") {
      if (!OneOf(value, {"auto", "silent", "device", "wav"})) return bad();
      o.audio = value;
    } else if (a == "--demo") {
      if (!OneOf(value, {"timers", "audio", "camera", "widgets"})) return bad();
      o.demo = value;
    } else {
      // Paths: anything but empty.
      if (value.empty()) return bad();
      if (a == "--gallery-dir") o.galleryDir = value;
      else if (a == "--prefs-dir") o.prefsDir = value;
      else if (a == "--audio-wav") {
        o.audioWav = value;
        // Naming a file selects WAV output by itself. A later --audio silent still overrides the
        // mode and leaves the path set.
        o.audio = "wav";
      } else if (a == "--png") o.png = value;
      else if (a == "--script") o.script = value;
      else if (a == "--log") o.log = value;
    }
  }
  // Checked after the loop because the two options may come in either order.
  if (o.audio == "wav" && o.audioWav.empty()) return fail("--audio wav needs --audio-wav FILE");
  return r;
}

// The defaults and ranges are literal text here. They have to be changed together with the Options
// initialisers, the limits in ParseOptions and kDefaultHeadlessSeconds, since nothing ties them to
// each other.
std::string HelpText() {
  return "usage: xray [OPTION]...\n"
         "The X-ray scanner app: a splash, the entry screen, the item selection and the scan screen.\n"
         "\n"
         "  --window            run in a window (the default when there is a display)\n"
         "  --headless          run without a window; frames go to the framebuffer only\n"
         "  --frames N          frames to run (default: until the script ends; headless without\n"
         "                      a script 20 s of frames; a window runs until it is closed)\n"
         "  --fps N             frames per second of the headless clock (default 60); headless\n"
         "                      frames run as fast as they can be made, in real time only when\n"
         "                      sound plays on a device\n"
         "  --screen WxH        screen size in pixels (default: the window's own size, which\n"
         "                      it follows; headless 1080x2340); a window letterboxes it\n"
         "  --camera SOURCE     auto (default), builtin, none, v4l2[:/dev/videoN] or image:PATH\n"
         "  --gallery-dir DIR   folder that stands for the Pictures folder (albums go inside)\n"
         "  --prefs-dir DIR     folder of the preference file (default $XRAY_PREFS_DIR, else\n"
         "                      $XDG_CONFIG_HOME/xray-scanner, else ~/.config/xray-scanner)\n"
         "  --audio MODE        auto (default: the sound device in a desktop session), silent,\n"
         "                      device or wav\n"
         "  --audio-wav FILE    write what the mixer plays to a 48 kHz WAV file (implies wav)\n"
         "  --png FILE          write the last frame as a PNG file\n"
         "  --seed N            seed of the random generator (0 to 4294967295), for a\n"
         "                      reproducible run; also the built-in camera's look (0 the\n"
         "                      classic hand, 15 and every 16 more an empty wall)\n"
         "  --script FILE       run the steps of a script (see the README), then quit;\n"
         "                      a failed step ends the run with status 1\n"
         "  --script-wait S     seconds of frames a click or an expectation may wait for what\n"
         "                      it names before it fails (default 10)\n"
         "  --log FILE          also write every log line to FILE\n"
         "  --demo NAME         a demonstration instead of the app: timers, audio, camera, widgets\n"
         "  --help              show this text and exit\n"
         "\n"
         "Keys in the window: Tab and Shift+Tab move the focus ring between the controls, Enter\n"
         "(or Space) presses the focused one; on the scan screen Space scans (or scans again)\n"
         "and S saves; Escape goes back; F11 toggles full screen. The window's size and place\n"
         "are kept in $XDG_STATE_HOME/xray-scanner/window.json (else ~/.local/state/...).\n"
         "\n"
         "Exit status: 0 on success, 1 when a script step or a file write failed, 2 on a bad\n"
         "command line or when a window was wanted (--window, or DISPLAY or WAYLAND_DISPLAY set)\n"
         "and none could be opened, 128 + N after signal N (Ctrl-C, SIGTERM: the preferences are\n"
         "saved).\n";
}

}  // namespace program
