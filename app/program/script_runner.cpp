/*
 * Plays the steps of a script from a Present frame hook. Each Tick adds the frame's unscaled time,
 * sends the release of an earlier click, then runs the steps that are due through Run and Click.
 * The index of the next step only moves forward, so no step runs twice. A click spans frames, and
 * two flags keep Done false until its release has had a frame to take effect. A failure stores its
 * message and asks the host to quit, after which Tick only counts time.
 */
#include "app/program/script_runner.h"

#include "platform/host/host.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

namespace program {

ScriptRunner::ScriptRunner(Script script, Hooks hooks) : script_(std::move(script)), hooks_(std::move(hooks)) {}

ScriptRunner::~ScriptRunner() {
  // The hook holds `this`, so it must not outlive the runner. An id of 0 means Install was not
  // called.
  if (hookId_) host::Host::Instance().RemoveFrameHook(hookId_);
}

void ScriptRunner::Install() {
  if (!hookId_) hookId_ = host::Host::Instance().AddFrameHook(host::FramePhase::Present, [this] { Tick(); });
}

void ScriptRunner::Tick() {
  host::Host& h = host::Host::Instance();
  // The 1e-9 in the loop below absorbs rounding in this sum, so that a step due exactly at a
  // frame's time is not put off to the next frame.
  elapsed_ += h.UnscaledDeltaTime();
  if (failed_) return;
  // Cleared one Tick after the release was sent, which gives the host a frame to apply it before
  // Done can be true.
  releaseInFlight_ = false;
  if (releasePending_) {
    ui::EventSystem::Current().ReleaseMouse();
    releasePending_ = false;
    releaseInFlight_ = true;
  }
  // A step may load a scene, quit or fail; the steps after it wait for their own time. A click
  // holds the next steps back until its release is sent on the next frame.
  while (next_ < script_.steps.size() && !releasePending_ && script_.steps[next_].at <= elapsed_ + 1e-9) {
    const ScriptStep& step = script_.steps[next_++];
    std::string error;
    if (!Run(step, error)) {
      Fail(step, error);
      return;
    }
    if (step.kind == ScriptStep::Kind::Quit) {
      // Skips any steps written after the quit, so Done is true even though they never ran.
      next_ = script_.steps.size();
      h.Quit();
      return;
    }
  }
}

bool ScriptRunner::Run(const ScriptStep& step, std::string& error) {
  host::Host& h = host::Host::Instance();
  switch (step.kind) {
    case ScriptStep::Kind::Click:
      return Click(step.first, error);
    case ScriptStep::Kind::Key:
      // A key step passes even with no back hook set, whereas a shot without its hook fails.
      if (hooks_.back) hooks_.back();
      return true;
    case ScriptStep::Kind::Shot:
      if (!hooks_.shot) {
        error = "no framebuffer to write";
        return false;
      }
      return hooks_.shot(step.first, error);
    case ScriptStep::Kind::ExpectLog:
      if (log_.Contains(step.first)) return true;
      error = "the log has no line \"" + step.first + "\"";
      return false;
    case ScriptStep::Kind::ExpectPref: {
      // Asked first because the getters below return 0 or an empty string for a missing key, which
      // could match the expected value.
      if (!h.Prefs().HasKey(step.first)) {
        error = "no preference '" + step.first + "'";
        return false;
      }
      if (step.secondIsInt) {
        const int v = h.Prefs().GetInt(step.first, 0);
        if (v == step.intValue) return true;
        error = "preference '" + step.first + "' is " + std::to_string(v) + ", not " + step.second;
        return false;
      }
      const std::string v = h.Prefs().GetString(step.first, "");
      if (v == step.second) return true;
      error = "preference '" + step.first + "' is \"" + v + "\", not \"" + step.second + "\"";
      return false;
    }
    case ScriptStep::Kind::Quit:
      return true;
  }
  return true;
}

bool ScriptRunner::Click(const std::string& name, std::string& error) {
  host::Host& h = host::Host::Instance();
  host::SceneObject* target = h.Find(name);
  if (!target) {
    bool exists = false;
    // Looks through the objects again only to word the error: one that is listed but was not found
    // by Find is reported as not shown.
    for (host::SceneObject* o : h.Objects()) exists = exists || o->Name() == name;
    error = exists ? "control '" + name + "' is not shown" : "no control named '" + name + "'";
    return false;
  }
  auto* rt = target->GetComponent<ui::RectTransform>();
  if (!rt || !rt->RootCanvas()) {
    error = "'" + name + "' is not a control on a canvas";
    return false;
  }
  // The press goes to the middle of the rectangle: x 100 and width 200 give 200.
  const host::Rect r = rt->ScreenRect();
  const host::Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
  ui::EventSystem& events = ui::EventSystem::Current();
  events.MoveMouse(centre);
  events.PressMouse();
  // Stops Tick's loop after this step; the next Tick sends the release and goes on with the steps.
  releasePending_ = true;
  return true;
}

void ScriptRunner::Fail(const ScriptStep& step, const std::string& why) {
  failed_ = true;
  failure_ = "line " + std::to_string(step.line) + " (" + step.text + "): " + why;
  host::Host::Instance().Quit();
}

}  // namespace program
