#include "framework/time/qz_time.h"

#include <cmath>
#include <exception>

#include "platform/host/host.h"
#include "platform/host/log.h"

HOST_METHODS(QZTime)

host::Ref<host::SceneObject> QZTime::parentObject;
host::Ref<QZTime> QZTime::_Singleton;
bool QZTime::mustCalibrate = false;

void QZTime::ResetStatics() {
  parentObject = nullptr;
  _Singleton = nullptr;
  mustCalibrate = false;
}

QZTime* QZTime::Singleton() {
  if (QZTime* t = _Singleton.Get(); t && parentObject.Get()) return t;
  host::Host& host = host::Host::Instance();
  host::Host::AddStaticReset(&QZTime::ResetStatics);
  host::SceneObject* object = host.CreateObject("QZ Time");
  parentObject = object;
  host.KeepAcrossSceneLoads(object);
  QZTime* time = object->AddComponent<QZTime>();
  _Singleton = time;
  time->Initialize();
  return time;
}

void QZTime::Initialize() {
  // The four spaces were made fresh with the component; run the first tick at once.
  Tick();
}

int QZTime::IndexOf(TimeSpaceType type) {
  const int i = static_cast<int>(type);
  // A value outside the four falls back to the game space.
  return (i >= 0 && i < kTimeSpaceCount) ? i : 0;
}

void QZTime::TimeSpace::Update() {
  const float frameDelta = host::Host::Instance().DeltaTime();
  if (currentScale != targetScale) {
    const float diff = targetScale - currentScale;
    if (std::fabs(diff) < 0.01f)
      currentScale = targetScale;
    else
      currentScale = currentScale + diff * scaleChangeFactor * frameDelta;
  }
  deltaTime_ = currentScale * frameDelta;
}

float QZTime::DeltaTime() { return Singleton()->timeSpaces[0].DeltaTime(); }

QZTime::TimeSpace& QZTime::GetTimeSpaceOf(TimeSpaceType type) { return *Singleton()->SpaceOf(type); }

void QZTime::SetTimeScale(TimeSpaceType type, float targetScale, float scaleChangeFactor) {
  GetTimeSpaceOf(type).SetTimeScaleTarget(targetScale, scaleChangeFactor);
}

void QZTime::Pause(TimeSpaceType type) { GetTimeSpaceOf(type).Pause(); }
void QZTime::Resume(TimeSpaceType type) { GetTimeSpaceOf(type).Resume(); }
void QZTime::PauseAll() {
  for (auto& s : Singleton()->timeSpaces) s.Pause();
}
void QZTime::ResumeAll() {
  for (auto& s : Singleton()->timeSpaces) s.Resume();
}
bool QZTime::IsPausedFor(TimeSpaceType type) { return GetTimeSpaceOf(type).IsPaused(); }

void QZTime::Update() { Tick(); }

void QZTime::Tick() {
  for (auto& s : timeSpaces) s.Update();
  // The walks hold their own reference to the lists: a rebuild or RemoveAll from a callback
  // replaces the members, never the vectors being walked. Callbacks may add (the entry joins at
  // the rebuild below), re-arm (in place, counters reset) or remove (inactive at once, skipped)
  // any entry, their own included, and may destroy objects (weak targets are then not called).
  // Entries are never recycled while a walk is under way, so every entry on these lists stays
  // the entry it was when the list was made.
  const std::shared_ptr<TimerList> timers = timeList;
  const std::shared_ptr<FlashList> flashes = flashList;
  ++walking;
  try {
    for (const TimerPair& t : *timers) t.Update(*this);
    for (FlashPair* f : *flashes) f->Update();
  } catch (const std::exception& e) {
    --walking;
    host::Log(std::string("QZTime: a callback failed, the rest of this tick waits: ") + e.what());
    return;
  } catch (...) {
    --walking;
    host::Log("QZTime: a callback failed, the rest of this tick waits");
    return;
  }
  --walking;
  if (mustCalibrate) CalibrateList();
}

void QZTime::ReleaseRetiredIfIdle() {
  if (walking > 0) return;
  timerPool->ReleaseRetired();
  flashPool->ReleaseRetired();
}

void QZTime::CalibrateList() {
  auto timers = std::make_shared<TimerList>();
  timers->reserve(timeDictionary.Size());
  timeDictionary.ForEachValue([&](const TimerPair& t) { timers->push_back(t); });
  auto flashes = std::make_shared<FlashList>();
  flashes->reserve(flashDictionary.Size());
  flashDictionary.ForEachValue([&](FlashPair* p) { flashes->push_back(p); });
  timeList = std::move(timers);
  flashList = std::move(flashes);
  mustCalibrate = false;
  // Removed entries are on no list any more but possibly on one a walk still holds.
  ReleaseRetiredIfIdle();
}

// ---------------------------------------------------------------- arming

void QZTime::Add(TimeSpaceType type, const QZ::VoidDelegate& timeDelegate,
                 host::SceneObject* originObject, float gapInSeconds, int repeatCount) {
  if (!timeDelegate) return;
  QZTime* self = Singleton();
  TimerPair t;
  if (auto* found = self->timeDictionary.Find(timeDelegate)) {
    t = *found;
  } else {
    t = self->timerPool->Acquire();
    self->timeDictionary.Insert(timeDelegate, t);
    mustCalibrate = true;
  }
  t.Initialize(IndexOf(type), timeDelegate, originObject, gapInSeconds, repeatCount);
}

void QZTime::Add(const QZ::VoidDelegate& timeDelegate, float gapInSeconds, int repeatCount) {
  Add(TimeSpaceType::Game, timeDelegate, Singleton()->parentObject.Get(), gapInSeconds, repeatCount);
}

void QZTime::Add(TimeSpaceType type, const QZ::VoidDelegate& timeDelegate, float gapInSeconds,
                 int repeatCount) {
  Add(type, timeDelegate, Singleton()->parentObject.Get(), gapInSeconds, repeatCount);
}

void QZTime::Flash(TimeSpaceType type, const QZ::VoidDelegate& flashOn,
                   const QZ::VoidDelegate& flashOff, host::SceneObject* originObject, float gap,
                   int timesToFlash, const QZ::VoidDelegate& onComplete) {
  if (!flashOn || !flashOff) return;
  QZTime* self = Singleton();
  FlashPair* pair;
  if (auto* found = self->flashDictionary.Find(flashOn)) {
    pair = *found;
  } else {
    pair = self->flashPool->Acquire();
    mustCalibrate = true;
    self->flashDictionary.Insert(flashOn, pair);
  }
  pair->Initialize(self->SpaceOf(type), flashOn, flashOff, originObject, gap, timesToFlash,
                   onComplete);
}

void QZTime::Flash(const QZ::VoidDelegate& flashOn, const QZ::VoidDelegate& flashOff, float gap,
                   int timesToFlash, const QZ::VoidDelegate& onComplete) {
  Flash(TimeSpaceType::Game, flashOn, flashOff, Singleton()->parentObject.Get(), gap, timesToFlash,
        onComplete);
}

void QZTime::Flash(TimeSpaceType type, const QZ::VoidDelegate& flashOn,
                   const QZ::VoidDelegate& flashOff, float gap, int timesToFlash,
                   const QZ::VoidDelegate& onComplete) {
  Flash(type, flashOn, flashOff, Singleton()->parentObject.Get(), gap, timesToFlash, onComplete);
}

// ---------------------------------------------------------------- removal

void QZTime::Remove(const QZ::VoidDelegate& timerDelegate) {
  QZTime* self = Singleton();
  if (const TimerPair timer = self->timeDictionary.Erase(timerDelegate)) {
    timer.hot->isActive = false;
    self->timerPool->Retire(timer);
  } else if (FlashPair* flash = self->flashDictionary.Erase(timerDelegate)) {
    flash->isActive = false;
    self->flashPool->Retire(flash);
    flash->FlashOff();
  }
  mustCalibrate = true;
}

void QZTime::RemoveTimerDirect(const QZ::VoidDelegate& timerDelegate) {
  if (const TimerPair timer = timeDictionary.Erase(timerDelegate)) {
    timer.hot->isActive = false;
    timerPool->Retire(timer);
  }
  mustCalibrate = true;
}

void QZTime::RemoveFlashDirect(const QZ::VoidDelegate& timerDelegate) {
  // Taken out of the map before flashOff runs, so a flashOff that re-arms makes a new entry.
  if (FlashPair* flash = flashDictionary.Erase(timerDelegate)) {
    flash->isActive = false;
    flashPool->Retire(flash);
    flash->FlashOff();
  }
  mustCalibrate = true;
}

// These walks go over the registries, not the lists, so they also reach entries added since the
// last rebuild: no callback of the object (or space) runs after the call. Removal only vacates
// a slot, so the walk by index survives it; a flashOff called here may add entries, which the
// walk may or may not visit, and may remove any.
void QZTime::RemoveFromObject(host::SceneObject* referenceObject) {
  QZTime* self = Singleton();
  const host::ObjectId reference = referenceObject ? referenceObject->Id() : host::ObjectId{};
  for (std::size_t i = 0; i < self->timeDictionary.SlotCount(); ++i)
    if (self->timeDictionary.Occupied(i)) {
      self->timeDictionary.ValueAt(i).CheckAndRemove(*self, reference);
    }
  for (std::size_t i = 0; i < self->flashDictionary.SlotCount(); ++i)
    if (self->flashDictionary.Occupied(i)) {
      FlashPair* p = self->flashDictionary.ValueAt(i);
      p->CheckAndRemove(referenceObject);
    }
  mustCalibrate = true;
}

void QZTime::RemoveInSpace(int spaceIndex) {
  for (std::size_t i = 0; i < timeDictionary.SlotCount(); ++i)
    if (timeDictionary.Occupied(i)) {
      timeDictionary.ValueAt(i).CheckAndRemoveIfTimeSpace(*this, spaceIndex);
    }
  const TimeSpace* space = &timeSpaces[spaceIndex];
  for (std::size_t i = 0; i < flashDictionary.SlotCount(); ++i)
    if (flashDictionary.Occupied(i)) {
      FlashPair* p = flashDictionary.ValueAt(i);
      p->CheckAndRemoveIfTimeSpace(space);
    }
}

void QZTime::RemoveGameTimers() {
  QZTime* self = Singleton();
  self->RemoveInSpace(IndexOf(TimeSpaceType::Game));
  self->CalibrateList();
}

void QZTime::RemoveGameAndUITimers() {
  QZTime* self = Singleton();
  self->RemoveInSpace(IndexOf(TimeSpaceType::Game));
  self->RemoveInSpace(IndexOf(TimeSpaceType::UI));
  self->CalibrateList();
}

void QZTime::RemoveAll() {
  QZTime* self = Singleton();
  // Entries added since the last rebuild are only in the maps: clear those too.
  for (const TimerPair& t : *self->timeList) t.hot->isActive = false;
  for (FlashPair* f : *self->flashList) f->isActive = false;
  self->timeDictionary.ForEachValue([&](const TimerPair& t) {
    t.hot->isActive = false;
    self->timerPool->Retire(t);
  });
  self->flashDictionary.ForEachValue([&](FlashPair* p) {
    p->isActive = false;
    self->flashPool->Retire(p);
  });
  self->timeDictionary.Clear();
  self->timeList = std::make_shared<TimerList>();
  self->flashList = std::make_shared<FlashList>();
  self->flashDictionary.Clear();
  self->ReleaseRetiredIfIdle();
}

std::vector<QZTime::TimeInfo> QZTime::TimeInfoList() const {
  std::vector<QZTime::TimeInfo> out;
  out.reserve(timeList->size());
  for (const TimerPair& t : *timeList) out.push_back(t.TimeInfo());
  return out;
}

// ---------------------------------------------------------------- timer entries

void QZTime::TimerPair::Initialize(int spaceIndex, const QZ::VoidDelegate& d,
                                   host::SceneObject* origin, float gapInSeconds, int repeatCount) {
  TimerClock& clock = *hot;
  TimerData& data = *cold;
  data.timeDelegate = d;
  clock.timeSpace = static_cast<std::uint8_t>(spaceIndex);
  data.originObject = origin;
  clock.maxGapInSeconds = gapInSeconds;
  data.maxRepeatCount = repeatCount;
  clock.isActive = true;
  data.currentRepeatCount = 0;
  clock.isFrameUpdate = gapInSeconds == 0;
  clock.currentGapInSeconds = 0;
}

// Removal goes to the service the timer belongs to, never to whichever is current now.
void QZTime::TimerPair::AfterFiring(QZTime& service) const {
  // The callback may have re-armed or removed this entry: work on the fields as they are now.
  hot->currentGapInSeconds = 0;
  ++cold->currentRepeatCount;
  if (cold->currentRepeatCount == cold->maxRepeatCount && hot->isActive)
    service.RemoveTimerDirect(cold->timeDelegate);
}

void QZTime::TimerPair::CheckAndRemove(QZTime& service, host::ObjectId referenceObject) const {
  if (hot->isActive && cold->originObject.Id() == referenceObject)
    service.RemoveTimerDirect(cold->timeDelegate);
}

void QZTime::TimerPair::CheckAndRemoveIfTimeSpace(QZTime& service, int spaceIndex) const {
  if (hot->isActive && hot->timeSpace == spaceIndex) service.RemoveTimerDirect(cold->timeDelegate);
}

QZTime::TimeInfo QZTime::TimerPair::TimeInfo() const {
  QZTime::TimeInfo info;
  if (host::SceneObject* o = cold->originObject.Get()) info.baseObject = o->Name();
  info.methodName = cold->timeDelegate.Name();
  info.timeGap = hot->maxGapInSeconds;
  return info;
}

// ---------------------------------------------------------------- flash entries

void QZTime::FlashPair::Initialize(TimeSpace* space, const QZ::VoidDelegate& on,
                                   const QZ::VoidDelegate& off, host::SceneObject* origin, float gap,
                                   int times, const QZ::VoidDelegate& complete) {
  flashOn = on;
  flashOff = off;
  onComplete = complete;
  timeSpace = space;
  originObject = origin;
  timesToFlash = times;
  timesFlashed = 0;
  maxGapInSeconds = gap;
  hasFlashedOn = false;
  isActive = true;
  Flash();
}

void QZTime::FlashPair::Update() {
  if (!isActive || timeSpace->IsPaused()) return;
  currentGapInSeconds += timeSpace->DeltaTime();
  if (currentGapInSeconds >= maxGapInSeconds) {
    currentGapInSeconds = 0;
    Flash();
  }
}

void QZTime::FlashPair::Flash() {
  if (hasFlashedOn) {
    flashOff();
    hasFlashedOn = false;
    if (timesFlashed == timesToFlash) {
      if (onComplete) onComplete();
      if (isActive) {
    if (QZTime* t = _Singleton.Get()) t->RemoveFlashDirect(flashOn);
  }
    }
  } else {
    flashOn();
    hasFlashedOn = true;
    ++timesFlashed;
  }
}

void QZTime::FlashPair::CheckAndRemove(host::SceneObject* referenceObject) {
  if (isActive && originObject.Id() == (referenceObject ? referenceObject->Id() : host::ObjectId{}))
    {
    if (QZTime* t = _Singleton.Get()) t->RemoveFlashDirect(flashOn);
  }
}

void QZTime::FlashPair::CheckAndRemoveIfTimeSpace(const TimeSpace* space) {
  if (isActive && timeSpace == space) {
    if (QZTime* t = _Singleton.Get()) t->RemoveFlashDirect(flashOn);
  }
}
