#pragma once
#include <functional>
#include <string>

#include "app/program/script.h"
#include "platform/host/log.h"

// Plays a script against the running host: at the end of every frame it runs the steps that are
// due, in order. A click is a real press at the control's centre, injected into the pointer event
// system, and the release one frame later, so input locks, holds and click rules apply as for a
// user. The first failed step stops the run.
namespace program {

class ScriptRunner {
 public:
  struct Hooks {
    // Writes the framebuffer as it is now to a PNG file; false and a reason when it cannot.
    std::function<bool(const std::string& path, std::string& error)> shot;
    // The back key.
    std::function<void()> back;
  };

  ScriptRunner(Script script, Hooks hooks);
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
  // When the last step is due (seconds), so a run can be sized to the script.
  double EndTime() const { return script_.steps.empty() ? 0 : script_.steps.back().at; }
  double Elapsed() const { return elapsed_; }

 private:
  bool Run(const ScriptStep& step, std::string& error);
  bool Click(const std::string& name, std::string& error);
  void Fail(const ScriptStep& step, const std::string& why);

  Script script_;
  Hooks hooks_;
  std::size_t next_ = 0;
  double elapsed_ = 0;
  bool releasePending_ = false;
  bool releaseInFlight_ = false;  // sent, applied at the start of the next frame
  bool failed_ = false;
  std::string failure_;
  int hookId_ = 0;
  host::LogCapture log_{false};  // every line since the runner was made
};

}  // namespace program
