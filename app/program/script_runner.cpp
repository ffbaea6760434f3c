#include "app/program/script_runner.h"

#include <algorithm>

#include "framework/input/qz_interactable.h"
#include "platform/host/host.h"
#include "platform/host/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

namespace program {

ScriptRunner::ScriptRunner(Script script, Hooks hooks, double waitSeconds)
    : script_(std::move(script)), hooks_(std::move(hooks)), waitSeconds_(waitSeconds < 0 ? 0 : waitSeconds) {}

ScriptRunner::~ScriptRunner() {
  // The hook holds `this`, so it must not outlive the runner. An id of 0 means Install was not
  // called.
  if (hookId_) host::Host::Instance().RemoveFrameHook(hookId_);
}

void ScriptRunner::Install() {
  if (!hookId_) hookId_ = host::Host::Instance().AddFrameHook(host::FramePhase::Present, [this] { Tick(); });
}

void ScriptRunner::Tick() {
  constexpr double kEpsilon = 1e-9;
  host::Host& h = host::Host::Instance();
  elapsed_ += h.UnscaledDeltaTime();
  if (failed_) return;
  releaseInFlight_ = false;
  if (releasePending_) {
    ui::EventSystem::Current().ReleaseMouse();
    releasePending_ = false;
    releaseInFlight_ = true;
  }
  // A step may load a scene, quit or fail; the steps after it wait for their own time. A click
  // holds the next steps back until its release is sent on the next frame, and a step that waits
  // holds back every step after it. The re-entrancy rule: a step that runs app code now (the back
  // key, a shot; a click's press is only queued for the next frame) may load a scene or quit,
  // and no later step runs once the host is quitting; no step adds or removes steps.
  while (next_ < script_.steps.size() && !releasePending_ && !h.QuitRequested() &&
         Due(script_.steps[next_]) <= elapsed_ + kEpsilon) {
    const ScriptStep& step = script_.steps[next_];
    std::string error;
    const Outcome outcome = Run(step, error);
    if (outcome == Outcome::NotYet && elapsed_ + kEpsilon < Due(step) + waitSeconds_) return;
    if (outcome != Outcome::Done) {
      Fail(step, error);
      return;
    }
    // A step that ran late moves the later ones by as much: the gaps between steps stay as
    // written (a scan a second after its screen opened, not at the same moment).
    slip_ = std::max(slip_, elapsed_ - step.at);
    ++next_;
    lastCentre_.reset();
    if (step.kind == ScriptStep::Kind::Quit) {
      next_ = script_.steps.size();
      h.Quit();
      return;
    }
  }
}

ScriptRunner::Outcome ScriptRunner::Run(const ScriptStep& step, std::string& error) {
  switch (step.kind) {
    case ScriptStep::Kind::Click: {
      host::Vector2 centre;
      if (!ClickTarget(step.first, centre, error)) return Outcome::NotYet;
      ui::EventSystem& events = ui::EventSystem::Current();
      events.MoveMouse(centre);
      events.PressMouse();
      releasePending_ = true;
      return Outcome::Done;
    }
    case ScriptStep::Kind::Key:
      if (hooks_.back) hooks_.back();
      return Outcome::Done;
    case ScriptStep::Kind::Shot:
      if (!hooks_.shot) {
        error = "no framebuffer to write";
        return Outcome::Failed;
      }
      return hooks_.shot(step.first, error) ? Outcome::Done : Outcome::Failed;
    case ScriptStep::Kind::ExpectLog:
      if (log_.Contains(step.first)) return Outcome::Done;
      error = "the log has no line \"" + step.first + "\"";
      return Outcome::NotYet;
    case ScriptStep::Kind::ExpectPref:
      return CheckPref(step, error) ? Outcome::Done : Outcome::NotYet;
    case ScriptStep::Kind::Quit:
      return Outcome::Done;
  }
  return Outcome::Done;
}

bool ScriptRunner::CheckPref(const ScriptStep& step, std::string& error) const {
  host::PrefStore& prefs = host::Host::Instance().Prefs();
  if (!prefs.HasKey(step.first)) {
    error = "no preference '" + step.first + "'";
    return false;
  }
  if (step.secondIsInt) {
    const int v = prefs.GetInt(step.first, 0);
    if (v == step.intValue) return true;
    error = "preference '" + step.first + "' is " + std::to_string(v) + ", not " + step.second;
    return false;
  }
  const std::string v = prefs.GetString(step.first, "");
  if (v == step.second) return true;
  error = "preference '" + step.first + "' is \"" + v + "\", not \"" + step.second + "\"";
  return false;
}

bool ScriptRunner::ClickTarget(const std::string& name, host::Vector2& centre, std::string& error) {
  host::Host& h = host::Host::Instance();
  host::SceneObject* target = h.Find(name);
  if (!target) {
    bool exists = false;
    for (host::SceneObject* o : h.Objects()) exists = exists || o->Name() == name;
    error = exists ? "control '" + name + "' is not shown" : "no control named '" + name + "'";
    return false;
  }
  auto* rt = target->GetComponent<ui::RectTransform>();
  if (!rt || !rt->RootCanvas()) {
    error = "'" + name + "' is not a control on a canvas";
    return false;
  }
  const auto* button = target->GetComponent<ui::Button>();
  const auto* interactable = target->GetComponent<QZInteractable>();
  if ((button && !button->IsInteractable()) || (interactable && !interactable->IsInteractable())) {
    error = "control '" + name + "' does not take input";
    return false;
  }
  const host::Rect r = rt->ScreenRect();
  centre = {r.x + r.width / 2, r.y + r.height / 2};
  const host::ScreenInfo& screen = h.Screen();
  if (centre.x < 0 || centre.y < 0 || centre.x >= static_cast<float>(screen.width) ||
      centre.y >= static_cast<float>(screen.height)) {
    error = "control '" + name + "' is off the screen";
    return false;
  }
  // The release comes a frame after the press: a control still sliding in would have left the
  // point by then. It must stand where it stood at the last frame's look.
  const bool still = lastCentre_ && lastCentre_->x == centre.x && lastCentre_->y == centre.y;
  lastCentre_ = centre;
  if (!still) {
    error = "control '" + name + "' is moving";
    return false;
  }
  // The press goes to what is topmost at the centre: the control itself or a part of it, or,
  // when the control catches no hits of its own, what it lies on (drawn behind it).
  host::SceneObject* top = ui::EventSystem::Current().RaycastTop(centre);
  for (host::SceneObject* o = top; o; o = o->Parent())
    if (o == target) return true;
  for (host::SceneObject* o = target->Parent(); o; o = o->Parent())
    if (o == top) return true;
  error = top ? "control '" + name + "' is covered by '" + top->Name() + "'"
              : "control '" + name + "' catches no press at its centre";
  return false;
}

void ScriptRunner::Fail(const ScriptStep& step, const std::string& why) {
  failed_ = true;
  failure_ = "line " + std::to_string(step.line) + " (" + step.text + "): " + why;
  host::Host::Instance().Quit();
}

}  // namespace program
