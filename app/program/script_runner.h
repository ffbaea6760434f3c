#pragma once
#include <functional>
#include <optional>
#include <string>

#include "app/program/script.h"
#include "platform/host/log.h"
#include "platform/host/math_types.h"

// Plays a script against the running host: at the end of every frame it runs the steps that are
// due, in order. A click is a real press at the control's centre, injected into the pointer event
// system, and the release one frame later, so input locks, holds and click rules apply as for a
// user. The first failed step stops the run.
//
// A click, an expect-log and an expect-pref wait for what they name: a click until the control is
// shown, takes input, stands still on the screen and is what a press at its centre reaches; an
// expectation until it holds.
// Each waits up to the wait limit (seconds of frame time after it was due) and only then fails;
// the steps after a waiting one wait behind it, so the order stays as written, and a step that
// ran late moves every later step by as much, so the gaps between them stay as written. Frames
// that come late on a busy machine, or coarse ones, then move the steps later instead of
// failing them.
namespace program {

class ScriptRunner {
 public:
  struct Hooks {
    // Writes the framebuffer as it is now to a PNG file; false and a reason when it cannot.
    std::function<bool(const std::string& path, std::string& error)> shot;
    // The back key.
    std::function<void()> back;
  };

  static constexpr double kDefaultWaitSeconds = 10;

  ScriptRunner(Script script, Hooks hooks, double waitSeconds = kDefaultWaitSeconds);
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }
  // Runs Tick at the end of every host frame from now on (removed with the runner).
  void Install();
  // Runs the steps due at the time the frames have reached. A failure or a quit step asks the
  // host to quit.
  void Tick();

  // Every step ran (the last may have been a quit), or one failed.
  bool Done() const { return failed_ || (next_ >= script_.steps.size() && !releasePending_ && !releaseInFlight_); }
  bool Failed() const { return failed_; }
  // "line N (the step): what went wrong".
  const std::string& Failure() const { return failure_; }
  // When the last step is due as written (seconds), so a run can be sized to the script.
  double EndTime() const { return script_.steps.empty() ? 0 : script_.steps.back().at; }
  double Elapsed() const { return elapsed_; }

 private:
  enum class Outcome { Done, NotYet, Failed };
  // The step's time, moved by the lateness of the steps before it.
  double Due(const ScriptStep& step) const { return step.at + slip_; }
  // NotYet with the reason it would fail now, for the steps that wait.
  Outcome Run(const ScriptStep& step, std::string& error);
  bool CheckPref(const ScriptStep& step, std::string& error) const;
  // The press point when the control would receive a press now: shown, taking input, on the
  // screen, topmost at its centre and standing still since the last look.
  bool ClickTarget(const std::string& name, host::Vector2& centre, std::string& error);
  void Fail(const ScriptStep& step, const std::string& why);

  Script script_;
  Hooks hooks_;
  double waitSeconds_;
  std::size_t next_ = 0;
  double elapsed_ = 0;
  double slip_ = 0;  // how late the latest step ran, seconds
  bool releasePending_ = false;
  bool releaseInFlight_ = false;  // sent, applied at the start of the next frame
  bool failed_ = false;
  std::string failure_;
  int hookId_ = 0;
  std::optional<host::Vector2> lastCentre_;  // where the waiting click's control was last seen
  host::LogCapture log_{false};  // every line since the runner was made
};

}  // namespace program
