#include "platform/host/host.h"

#include <algorithm>

#include "platform/host/callback_guard.h"
#include "platform/host/log.h"
#include "platform/host/memory_pref_store.h"

namespace host {
namespace {

Host* g_host = nullptr;

std::vector<void (*)()>& StaticResets() {
  static std::vector<void (*)()> resets;
  return resets;
}

}  // namespace

Host::Host()
    : prefs_(std::make_unique<MemoryPrefStore>()),
      urlOpener_(std::make_unique<RecordingUrlOpener>()) {}

Host& Host::Instance() {
  // Never deleted at exit: components released from a static destructor could reach statics
  // that are already gone.
  if (!g_host) g_host = new Host();
  return *g_host;
}

void Host::AddStaticReset(void (*reset)()) {
  auto& resets = StaticResets();
  if (std::find(resets.begin(), resets.end(), reset) == resets.end()) resets.push_back(reset);
}

void Host::ResetForTests() {
  if (g_host) {
    g_host->DestroyAllForReset();
    delete g_host;
    g_host = nullptr;
  }
  for (auto reset : StaticResets()) reset();
  Instance();
}

void Host::DestroyAllForReset() {
  for (auto* list : {&nextFrame_, &endOfFrame_, &timed_})
    for (Pending& p : *list) p.handle.destroy();
  nextFrame_.clear();
  endOfFrame_.clear();
  timed_.clear();
  hooks_.clear();
  // Children first, so no object is released while another still points at it as its parent.
  while (!objects_.empty()) {
    for (auto& o : objects_) o->children_.clear();
    objects_.clear();
  }
}

// ---------------------------------------------------------------- objects

SceneObject* Host::CreateObject(std::string name) {
  objects_.push_back(std::make_unique<SceneObject>(std::move(name)));
  return objects_.back().get();
}

void Host::MarkDestroyed(SceneObject* object) {
  if (object->destroyRequested_) return;
  object->destroyRequested_ = true;
  anyDestroyed_ = true;
  ObjectRegistry::MarkDead(object->Id());
  for (auto& c : object->components_) ObjectRegistry::MarkDead(c->Id());
  for (SceneObject* child : object->children_) MarkDestroyed(child);
}

void Host::Destroy(SceneObject* object) {
  if (object && object->IsAlive()) MarkDestroyed(object);
}

void Host::Destroy(Component* component) {
  if (!component || !component->IsAlive()) return;
  ObjectRegistry::MarkDead(component->Id());
  deadComponents_.push_back(component);
  anyDestroyed_ = true;
}

SceneObject* Host::Instantiate(const SceneObject& original, SceneObject* parent) {
  SceneObject* copy = CreateObject(original.Name() + "(Clone)");
  copy->tag_ = original.tag_;
  copy->layer_ = original.layer_;
  copy->activeSelf_ = original.activeSelf_;
  if (parent) copy->SetParent(parent);
  copy->transform_.LocalPosition(original.transform_.LocalPosition());
  copy->transform_.LocalEulerAngles(original.transform_.LocalEulerAngles());
  copy->transform_.LocalScale(original.transform_.LocalScale());
  for (const auto& c : original.components_)
    if (c->IsAlive()) copy->Attach(c->Clone());
  // The child list may grow if a component's creation routine adds children; copy a snapshot.
  const std::vector<SceneObject*> children = original.children_;
  for (SceneObject* child : children)
    if (child->IsAlive()) Instantiate(*child, copy);
  return copy;
}

void Host::KeepAcrossSceneLoads(SceneObject* object) {
  if (!object) return;
  // Only a whole hierarchy can survive: mark its root.
  while (object->parent_) object = object->parent_;
  object->survivesLoad_ = true;
}

SceneObject* Host::FindWithTag(std::string_view tag) const {
  for (const auto& o : objects_)
    if (o->IsAlive() && o->tag_ == tag && o->ActiveInHierarchy()) return o.get();
  return nullptr;
}

SceneObject* Host::Find(std::string_view name) const {
  for (const auto& o : objects_)
    if (o->IsAlive() && o->name_ == name && o->ActiveInHierarchy()) return o.get();
  return nullptr;
}

std::vector<SceneObject*> Host::Objects() const {
  std::vector<SceneObject*> out;
  for (const auto& o : objects_)
    if (o->IsAlive()) out.push_back(o.get());
  return out;
}

void Host::RegisterBehaviour(Behaviour* b) {
  behaviours_.emplace_back(b);
  pendingStart_.emplace_back(b);
}

void Host::CallSafely(Behaviour& b, const char* what, void (Behaviour::*fn)()) {
  CallGuarded(b.ClassName(), what, [&] { (b.*fn)(); });
}

// Runs OnDisable / OnDestroy of a component being released, once.
void Host::Finish(Component* c) {
  auto* b = dynamic_cast<Behaviour*>(c);
  if (!b || b->destroyCalled_) return;
  b->destroyCalled_ = true;
  if (b->enabledCalled_) {
    b->enabledCalled_ = false;
    CallSafely(*b, "OnDisable", &Behaviour::OnDisable);
  }
  CallSafely(*b, "OnDestroy", &Behaviour::OnDestroy);
}

void Host::ReleaseDestroyed() {
  // Re-entrancy: OnDisable / OnDestroy may destroy more objects or components, add components
  // (also to a dying object) and request scene loads. Each round takes what is pending when it
  // begins, calls every callback of that batch (walking component lists by index, so a
  // component added meanwhile is finished too) and only then frees the batch. Whatever the
  // callbacks destroyed forms the next round: it gets its own callbacks before it is freed.
  while (anyDestroyed_) {
    anyDestroyed_ = false;
    std::vector<Component*> components;
    components.swap(deadComponents_);
    std::vector<SceneObject*> batch;
    for (const auto& o : objects_)
      if (o->destroyRequested_ && !o->releasing_) {
        o->releasing_ = true;
        batch.push_back(o.get());
      }

    for (Component* c : components)
      if (!c->owner_->releasing_) Finish(c);
    for (bool again = true; again;) {
      again = false;
      for (SceneObject* o : batch)
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
          Component* c = o->components_[i].get();
          auto* b = dynamic_cast<Behaviour*>(c);
          if (!b || b->destroyCalled_) continue;
          Finish(c);
          again = true;  // a later object's callback may add to an earlier one
        }
    }

    for (Component* c : components) {
      SceneObject* owner = c->owner_;
      if (owner->releasing_) continue;  // freed with its object below
      if (owner->destroyRequested_) {
        // Its object goes in a later round; it was finished above and stays in place till then.
        continue;
      }
      auto& list = owner->components_;
      std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    for (SceneObject* o : batch) {
      if (o->parent_ && !o->parent_->releasing_) o->parent_->RemoveChild(o);
      // A child given to it after it was destroyed goes with it, in the next round.
      for (SceneObject* child : o->children_)
        if (!child->releasing_) {
          MarkDestroyed(child);
          child->parent_ = nullptr;
        }
    }
    std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return o->releasing_; });
  }
  std::erase_if(behaviours_, [](const Ref<Behaviour>& r) { return !r.Get(); });
  std::erase_if(pendingStart_, [](const Ref<Behaviour>& r) { return !r.Get(); });
}

// ---------------------------------------------------------------- scenes and templates

void Host::RegisterScene(std::string name, std::function<void()> builder) {
  scenes_[std::move(name)] = std::move(builder);
}

bool Host::HasScene(std::string_view name) const { return scenes_.count(std::string(name)) > 0; }

void Host::LoadScene(std::string_view name) {
  requestedScene_ = name;
  sceneRequested_ = true;
}

void Host::LoadSceneNow(std::string_view name) {
  LoadScene(name);
  // Inside a frame or a callback the walks up the stack still hold objects the load would
  // free: the load waits for this frame's scene-load point, as LoadScene does.
  if (!inFrame_ && !CallbackScope::Active()) ApplySceneLoad();
}

void Host::ApplySceneLoad() {
  if (!sceneRequested_) return;
  sceneRequested_ = false;
  const std::string name = requestedScene_;
  auto it = scenes_.find(name);
  if (it == scenes_.end()) {
    Log("Scene '" + name + "' couldn't be loaded because it is not registered");
    return;
  }
  for (const auto& o : objects_)
    if (!o->parent_ && !o->survivesLoad_ && !o->destroyRequested_) MarkDestroyed(o.get());
  ReleaseDestroyed();
  activeScene_ = name;
  // Copy: a builder may register scenes.
  const auto builder = it->second;
  CallbackScope scope;
  builder();
}

void Host::RegisterTemplate(std::string path, std::function<SceneObject*()> builder) {
  templates_[std::move(path)] = std::move(builder);
}

SceneObject* Host::InstantiateTemplate(std::string_view path) {
  auto it = templates_.find(std::string(path));
  if (it == templates_.end()) {
    Log("No stored template at path \"" + std::string(path) + "\"");
    return nullptr;
  }
  const auto builder = it->second;
  return builder();
}

// ---------------------------------------------------------------- the frame

void Host::Step(float seconds) {
  if (!(seconds > 0)) seconds = 0;  // also catches NaN
  unscaledDeltaTime_ = seconds;
  deltaTime_ = seconds * timeScale_;
  preciseTime_ += deltaTime_;
  time_ = static_cast<float>(preciseTime_);
  unscaledTime_ += seconds;
  ++frameCount_;
  inFrame_ = true;

  RunHooks(FramePhase::Input);
  RunStarts();
  RunUpdates();
  RunInvocations();
  ResumeAll(nextFrame_, false);
  ResumeAll(timed_, true);
  RunHooks(FramePhase::Render);
  ResumeAll(endOfFrame_, false);
  ReleaseDestroyed();
  ApplySceneLoad();
  inFrame_ = false;
  RunHooks(FramePhase::Present);
  std::erase_if(hooks_, [](const Hook& h) { return !h.fn; });
}

void Host::RunStarts() {
  // A Start may add behaviours: they are appended and started in this same pass. Dead or
  // inactive entries are skipped; inactive ones stay pending until they are active.
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    Behaviour* b = pendingStart_[i].Get();
    if (!b || b->started_ || !b->IsActiveAndEnabled()) continue;
    b->started_ = true;
    CallSafely(*b, "Start", &Behaviour::Start);
  }
  std::erase_if(pendingStart_, [](const Ref<Behaviour>& r) {
    Behaviour* b = r.Get();
    return !b || b->started_;
  });
}

void Host::RunUpdates() {
  // Re-entrancy: behaviours added during the walk are appended and first updated next frame
  // (n is fixed); destroyed ones are dead at once and skipped; nothing is released and no scene
  // is loaded until the frame's end (LoadSceneNow waits too), so the list only grows here.
  for (std::size_t i = 0, n = behaviours_.size(); i < n; ++i) {
    Behaviour* b = behaviours_[i].Get();
    if (!b || !b->started_ || !b->IsActiveAndEnabled()) continue;
    CallSafely(*b, "Update", &Behaviour::Update);
  }
}

void Host::InvokeLater(Component& target, std::string_view methodName, float delaySeconds) {
  invocations_.push_back({target.Id(), &target, std::string(methodName),
                          preciseTime_ + static_cast<double>(delaySeconds)});
}

void Host::RunInvocations() {
  // Re-entrancy: calls made here may queue new invocations (appended; n is fixed, so they wait
  // at least until the next frame) and destroy anything: each target is tested for life right
  // before its call and entries are read by index, never through a held reference.
  for (std::size_t i = 0, n = invocations_.size(); i < n; ++i) {
    if (invocations_[i].fireAt > preciseTime_) continue;
    invocations_[i].fired = true;
    if (!ObjectRegistry::IsAlive(invocations_[i].target)) continue;
    Component* c = invocations_[i].component;
    const std::string method = invocations_[i].method;
    const MethodInfo* m = c->Methods().Find(method, ParamKind::None);
    if (!m) {
      Log(std::string("Trying to Invoke method: ") + c->ClassName() + "." + method +
          " couldn't be called.");
      continue;
    }
    CallGuarded(c->ClassName(), method, [&] { m->invoke(*c, MethodArg{}); });
  }
  std::erase_if(invocations_, [](const Invocation& v) { return v.fired; });
}

void Host::SendMessage(SceneObject& object, std::string_view name) {
  // Re-entrancy: the receivers are the behaviours of the moment of the call (one added by a
  // receiver is not called); each is tested for life right before its call.
  std::vector<Ref<Behaviour>> receivers;
  for (Behaviour* b : object.Behaviours()) receivers.emplace_back(b);
  for (const Ref<Behaviour>& r : receivers) {
    Behaviour* b = r.Get();
    if (!b) continue;
    const MethodInfo* m = b->Methods().Find(name, ParamKind::None);
    if (!m) continue;
    CallGuarded(b->ClassName(), name, [&] { m->invoke(*b, MethodArg{}); });
  }
}

// ---------------------------------------------------------------- routines

void Host::StartRoutine(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  h.promise().owner = owner.Id();
  {
    CallbackScope scope;
    h.resume();
  }
  if (h.done()) h.destroy();
}

void Host::WaitNextFrame(Routine::Handle h) { nextFrame_.push_back({h, 0}); }
void Host::WaitEndOfFrame(Routine::Handle h) { endOfFrame_.push_back({h, 0}); }
void Host::WaitSeconds(Routine::Handle h, float seconds) {
  timed_.push_back({h, preciseTime_ + static_cast<double>(seconds)});
}

void Host::ResumeAll(std::vector<Pending>& list, bool timed) {
  // Re-entrancy: routines resumed here may wait again or start routines: they go into the
  // (swapped-out) list and resume at that point of a later frame, not in this pass. A routine
  // whose owner died (also during this pass) is destroyed at its turn, never resumed. What a
  // routine throws ends it and is logged (promise_type::unhandled_exception).
  resumeScratch_.clear();
  resumeScratch_.swap(list);
  for (Pending& p : resumeScratch_) {
    if (timed && p.fireAt > preciseTime_) {
      list.push_back(p);
      continue;
    }
    if (!ObjectRegistry::IsAlive(p.handle.promise().owner)) {
      p.handle.destroy();
      continue;
    }
    {
      CallbackScope scope;
      p.handle.resume();
    }
    if (p.handle.done()) p.handle.destroy();
  }
  resumeScratch_.clear();
}

void Routine::promise_type::unhandled_exception() { LogCurrentException("Exception in routine"); }

void NextFrame::await_suspend(Routine::Handle h) const { Host::Instance().WaitNextFrame(h); }
void EndOfFrame::await_suspend(Routine::Handle h) const { Host::Instance().WaitEndOfFrame(h); }
void WaitSeconds::await_suspend(Routine::Handle h) const {
  Host::Instance().WaitSeconds(h, seconds);
}

// ---------------------------------------------------------------- hooks and events

int Host::AddFrameHook(FramePhase phase, std::function<void()> hook) {
  hooks_.push_back({nextHookId_, phase, std::move(hook)});
  return nextHookId_++;
}

void Host::RemoveFrameHook(int id) {
  for (Hook& h : hooks_)
    if (h.id == id) h.fn = nullptr;
}

void Host::RunHooks(FramePhase phase) {
  // Re-entrancy: hooks added during the walk are appended and not run in this pass (n is fixed);
  // one removed is emptied, not erased, and skipped; each runs on a copy, as a hook may add
  // hooks and move the vector. What they call (input delivery, completions) is user code: one
  // that throws is logged and the others still run.
  for (std::size_t i = 0, n = hooks_.size(); i < n; ++i)
    if (hooks_[i].phase == phase && hooks_[i].fn) {
      auto fn = hooks_[i].fn;
      CallGuarded("Host", "FrameHook", fn);
    }
}

void Host::SendApplicationPause(bool paused) {
  for (std::size_t i = 0, n = behaviours_.size(); i < n; ++i)
    if (Behaviour* b = behaviours_[i].Get())
      CallGuarded(b->ClassName(), "OnApplicationPause", [&] { b->OnApplicationPause(paused); });
}

void Host::SendApplicationFocus(bool focused) {
  for (std::size_t i = 0, n = behaviours_.size(); i < n; ++i)
    if (Behaviour* b = behaviours_[i].Get())
      CallGuarded(b->ClassName(), "OnApplicationFocus", [&] { b->OnApplicationFocus(focused); });
}

void Host::SetScreen(const ScreenInfo& screen) {
  if (screen == screen_) return;
  screen_ = screen;
  ++screenVersion_;
}

bool Host::Quit() {
  if (quitRequested_) return quitSaved_;
  quitRequested_ = true;
  for (std::size_t i = 0, n = behaviours_.size(); i < n; ++i)
    if (Behaviour* b = behaviours_[i].Get()) CallSafely(*b, "OnApplicationQuit", &Behaviour::OnApplicationQuit);
  quitSaved_ = prefs_->Save();
  return quitSaved_;
}

// ---------------------------------------------------------------- services

void Host::SetPrefs(std::unique_ptr<PrefStore> store) { prefs_ = std::move(store); }
void Host::SetUrlOpener(std::unique_ptr<UrlOpener> opener) { urlOpener_ = std::move(opener); }
void Host::OpenURL(std::string_view url) { urlOpener_->Open(url); }

}  // namespace host
