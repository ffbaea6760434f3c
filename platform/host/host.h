#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/host/clock.h"
#include "platform/host/scene_object.h"
#include "platform/host/math_types.h"
#include "platform/host/pref_store.h"
#include "platform/host/quit_signal.h"
#include "platform/host/random.h"
#include "platform/host/routine.h"
#include "platform/host/url_opener.h"

namespace host {

// Points of the frame where front ends (input, renderer, window) plug in.
enum class FramePhase { Input, Render, Present };

struct ScreenInfo {
  int width = 1080;
  int height = 2340;
  float dpi = 420;
  Rect safeArea{0, 0, 1080, 2340};
  bool operator==(const ScreenInfo&) const = default;
};

// The engine host: owns the scene objects, runs the frame, loads scenes, and holds the
// process-wide services (time, screen, preferences, random, clocks, URL opening).
// Main thread only.
class Host {
 public:
  static Host& Instance();

  // Test-only: destroys every object, routine, scene and setting, and resets every static that
  // registered itself with AddStaticReset. Each test starts from this state.
  static void ResetForTests();
  // Registers a function that puts a process-wide static back to its first state; run by
  // ResetForTests. Registering the same function twice keeps one.
  static void AddStaticReset(void (*reset)());

  // --- objects ---
  SceneObject* CreateObject(std::string name);
  // Requests destruction: the object, its children and components are dead at once (the
  // liveness test fails, their callbacks are skipped) and released at the end of the frame.
  void Destroy(SceneObject* object);
  void Destroy(Component* component);
  // Copies an object with all its components and children. Component fields that refer to
  // other objects are copied as they are, not remapped.
  SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
  void KeepAcrossSceneLoads(SceneObject* object);
  // First active live object carrying the tag, in creation order.
  SceneObject* FindWithTag(std::string_view tag) const;
  SceneObject* Find(std::string_view name) const;
  std::vector<SceneObject*> Objects() const;
  // First live object, in creation order, for which match(object) holds; lists nothing.
  template <class P>
  SceneObject* FirstObject(P&& match) const {
    for (std::size_t i = 0; i < objects_.size(); ++i)
      if (SceneObject* o = objects_[i].get(); o->IsAlive() && match(*o)) return o;
    return nullptr;
  }

  // --- scenes ---
  void RegisterScene(std::string name, std::function<void()> builder);
  bool HasScene(std::string_view name) const;
  // Applied at the end of the frame: every object not marked to survive is destroyed, then the
  // scene's builder runs.
  void LoadScene(std::string_view name);
  const std::string& ActiveSceneName() const { return activeScene_; }
  // Loads a scene at once (program start and tests). Called from inside a frame or a callback
  // it behaves as LoadScene: the load waits for this frame's scene-load point.
  void LoadSceneNow(std::string_view name);

  // --- stored object templates ---
  void RegisterTemplate(std::string path, std::function<SceneObject*()> builder);
  // A new instance of the stored template, or nullptr (with a log line) when there is none.
  SceneObject* InstantiateTemplate(std::string_view path);

  // --- the frame ---
  // Runs one frame with this real delta in seconds (scaled by the time scale for game time).
  void Step(float seconds);
  int FrameCount() const { return frameCount_; }
  float DeltaTime() const { return deltaTime_; }
  float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
  float Time() const { return time_; }
  float UnscaledTime() const { return unscaledTime_; }
  float TimeScale() const { return timeScale_; }
  void TimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  int TargetFrameRate() const { return targetFrameRate_; }
  void TargetFrameRate(int fps) { targetFrameRate_ = fps; }
  int SleepTimeout() const { return sleepTimeout_; }
  void SleepTimeout(int value) { sleepTimeout_ = value; }
  // Hooks run at their phase of every frame, in the order added. Returns an id for removal.
  int AddFrameHook(FramePhase phase, std::function<void()> hook);
  void RemoveFrameHook(int id);

  // --- application events ---
  void SendApplicationPause(bool paused);
  void SendApplicationFocus(bool focused);
  // Tells every behaviour, saves the preference store and marks the host as quitting. Whether
  // the preferences were saved; a later call does nothing and returns the first call's result.
  bool Quit();
  // Also true once SIGINT or SIGTERM arrived (see quit_signal.h); Quit still has to be called.
  bool QuitRequested() const { return quitRequested_ || QuitSignal() != 0; }

  // --- named methods ---
  // Calls `name` (no argument) on every behaviour of the object that declares one.
  void SendMessage(SceneObject& object, std::string_view name);
  void InvokeLater(Component& target, std::string_view methodName, float delaySeconds);

  // --- routines ---
  void StartRoutine(Component& owner, Routine routine);
  void WaitNextFrame(Routine::Handle h);
  void WaitEndOfFrame(Routine::Handle h);
  void WaitSeconds(Routine::Handle h, float seconds);

  // --- services ---
  ScreenInfo& Screen() { return screen_; }
  // A new screen (a window resized, a display changed): when it differs from the present one,
  // ScreenVersion goes up, so canvases and layouts that remember it know to lay out again.
  void SetScreen(const ScreenInfo& screen);
  int ScreenVersion() const { return screenVersion_; }
  host::Random& Random() { return random_; }
  host::Clock& Clock() { return clock_; }
  PrefStore& Prefs() { return *prefs_; }
  void SetPrefs(std::unique_ptr<PrefStore> store);
  void OpenURL(std::string_view url);
  void SetUrlOpener(std::unique_ptr<UrlOpener> opener);
  UrlOpener& Urls() { return *urlOpener_; }

 private:
  Host();
  struct Pending {
    Routine::Handle handle;
    double fireAt = 0;
  };
  struct Invocation {
    ObjectId target;
    Component* component;
    std::string method;
    double fireAt;
    bool fired = false;
  };
  struct Hook {
    int id;
    FramePhase phase;
    std::function<void()> fn;
  };

  void RunStarts();
  void RunUpdates();
  void RunInvocations();
  void ResumeAll(std::vector<Pending>& list, bool timed);
  void RunHooks(FramePhase phase);
  void ReleaseDestroyed();
  static void Finish(Component* c);
  void ApplySceneLoad();
  void MarkDestroyed(SceneObject* object);
  void Release(SceneObject* object);
  void RegisterBehaviour(Behaviour* b);
  void DestroyAllForReset();
  static void CallSafely(Behaviour& b, const char* what, void (Behaviour::*fn)());

  friend class SceneObject;
  friend class Behaviour;

  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<Ref<Behaviour>> behaviours_;    // creation order
  std::vector<Ref<Behaviour>> pendingStart_;  // creation order
  std::vector<Component*> deadComponents_;
  bool anyDestroyed_ = false;
  bool inFrame_ = false;

  std::unordered_map<std::string, std::function<void()>> scenes_;
  std::unordered_map<std::string, std::function<SceneObject*()>> templates_;
  std::string activeScene_;
  std::string requestedScene_;
  bool sceneRequested_ = false;

  std::vector<Pending> nextFrame_, endOfFrame_, timed_, resumeScratch_;
  std::vector<Invocation> invocations_;
  std::vector<Hook> hooks_;
  int nextHookId_ = 1;

  int frameCount_ = 0;
  float deltaTime_ = 0, unscaledDeltaTime_ = 0, time_ = 0, unscaledTime_ = 0;
  double preciseTime_ = 0;  // game time summed without float drift
  float timeScale_ = 1;
  int targetFrameRate_ = -1;
  int sleepTimeout_ = -2;  // the system setting
  bool quitRequested_ = false;
  bool quitSaved_ = false;  // what the quitting save returned

  ScreenInfo screen_;
  int screenVersion_ = 0;
  host::Random random_;
  host::Clock clock_;
  std::unique_ptr<PrefStore> prefs_;
  std::unique_ptr<UrlOpener> urlOpener_;
};

}  // namespace host
