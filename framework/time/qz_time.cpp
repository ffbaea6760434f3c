#include "framework/time/qz_time.h"

#include <cmath>
#include <string>

#include "platform/host/callback_guard.h"
#include "platform/host/host.h"
#include "platform/host/kept_service.h"
#include "platform/host/log.h"

HOST_METHODS(QZTime)

host::Ref<host::SceneObject> QZTime::parentObject;
host::Ref<QZTime> QZTime::singleton_;

const host::StaticReset QZTime::resetStatics_{&QZTime::ResetStatics};

void QZTime::ResetStatics() {
  parentObject = nullptr;
  singleton_ = nullptr;
}

QZTime* QZTime::Singleton() {
  if (QZTime* t = singleton_.Get(); t && parentObject.Get()) return t;
  QZTime* time = host::MakeKeptService("QZ Time", parentObject, singleton_);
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
  // The walk goes over the timer records and the flash registry in place. Re-entrancy rule: a
  // callback may add an entry (it is walked from the tick after the next rebuild, which ends
  // this tick), re-arm one (in place, its record's counters reset), remove any entry or all of
  // them (inactive at once, so skipped; what it holds is released at the rebuild) and destroy
  // objects (weak targets are then not called, being tested right before each call).
  // Nothing in the registries or the records moves or is reset while `walking` is raised, so
  // the delegate a callback runs from, and the closure it runs in, outlive the call.
  const std::size_t timers = timerRecords.size();
  const std::size_t flashes = flashDictionary.ListedRange();
  {
    Walking walk(*this);
    // The guard of CallGuardedAs, written out so the walk stays one tight loop: a callback
    // that throws ends the tick here, and the rebuild waits for a tick that finishes.
    try {
      // The records are not resized while walking (the rebuild waits), so `r` stays valid.
      TimerRecord* r = timerRecords.data();
      const QZ::VoidDelegate* call = timerCalls.data();
      for (TimerRecord* end = r + timers; r != end; ++r, ++call)
        if (r->isActive) UpdateTimer(*r, *call);
      FlashPair* f = flashDictionary.Slots();
      for (FlashPair* end = f + flashes; f != end; ++f)
        if (f->isActive & f->listed) f->Update(*this);
    } catch (...) {
      host::LogCurrentException("QZTime: a callback failed, the rest of this tick waits");
      return;
    }
  }
  if (mustCalibrate) CalibrateList();
}

// `call` is the list's copy of the delegate, which lives until the rebuild: it outlives the call
// whatever the callback removes.
inline void QZTime::UpdateTimer(TimerRecord& r, const QZ::VoidDelegate& call) {
  const TimeSpace& space = timeSpaces[r.timeSpace];
  if (space.IsPaused()) return;
  if (r.isFrameUpdate) {
    call();
    return;
  }
  r.currentGapInSeconds += space.DeltaTime();
  if (r.currentGapInSeconds < r.maxGapInSeconds) return;
  call();
  // The callback may have re-armed or removed this timer: work on the fields as they are now.
  // Removal goes to the service the timer belongs to, never to whichever is current now.
  r.currentGapInSeconds = 0;
  ++r.currentRepeatCount;
  if (r.currentRepeatCount == r.maxRepeatCount && r.isActive) RemoveTimerDirect(call);
}

void QZTime::TimerRecord::TakeFrom(const TimerPair& t) {
  currentGapInSeconds = t.currentGapInSeconds;
  maxGapInSeconds = t.maxGapInSeconds;
  currentRepeatCount = t.currentRepeatCount;
  maxRepeatCount = t.maxRepeatCount;
  timeSpace = t.timeSpace;
  isFrameUpdate = t.isFrameUpdate;
  isActive = true;
}

void QZTime::Rearmed(const TimerPair& t) {
  if (!t.listed) return;
  timerRecords[t.record].TakeFrom(t);
  // Not the list's copy of the delegate: a walk may be running it. An equal delegate calls the
  // same method on the same target.
}

bool QZTime::EraseTimer(const QZ::VoidDelegate& key) {
  TimerPair* t = timeDictionary.Find(key);
  if (!t) return false;
  if (t->listed) timerRecords[t->record].isActive = false;
  timeDictionary.Erase(key, walking > 0);
  return true;
}

void QZTime::ListTimers() {
  recordScratch.swap(timerRecords);
  timerRecords.clear();
  timerCalls.clear();
  TimerPair* slots = timeDictionary.Slots();
  for (std::size_t i = 0, n = timeDictionary.ListedRange(); i < n; ++i) {
    TimerPair& t = slots[i];
    if (!t.isActive) {
      t.listed = false;
      continue;
    }
    TimerRecord r;
    if (t.listed) {
      r = recordScratch[t.record];
    } else {
      r.TakeFrom(t);
    }
    r.slot = static_cast<std::uint32_t>(i);
    t.record = static_cast<std::uint32_t>(timerRecords.size());
    t.listed = true;
    timerRecords.push_back(r);
    timerCalls.push_back(t.timeDelegate);
  }
}

void QZTime::Settle() {
  timeDictionary.Settle();
  flashDictionary.Settle();
}

// The rebuild: removed entries are released, added ones join the tick's walk.
void QZTime::CalibrateList() {
  if (walking > 0) return;  // the end of the tick under way rebuilds
  Settle();
  ListTimers();
  flashDictionary.Join();
  mustCalibrate = false;
}

void QZTime::CallOut(const QZ::VoidDelegate& callback) {
  const QZ::VoidDelegate call = callback;  // the entry holding it may be removed by the call
  Walking walk(*this);
  host::CallGuardedAs([] { return "QZTime: a callback failed"; }, call);
}

// ---------------------------------------------------------------- arming

void QZTime::Add(TimeSpaceType type, const QZ::VoidDelegate& timeDelegate,
                 host::SceneObject* originObject, float gapInSeconds, int repeatCount) {
  if (!timeDelegate) return;
  QZTime* self = Singleton();
  TimerPair* t = self->timeDictionary.Find(timeDelegate);
  if (!t) {
    t = &self->timeDictionary.Insert(timeDelegate, self->walking > 0);
    self->mustCalibrate = true;
  }
  t->Initialize(IndexOf(type), timeDelegate, originObject, gapInSeconds, repeatCount);
  self->Rearmed(*t);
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
  FlashPair* pair = self->flashDictionary.Find(flashOn);
  if (!pair) {
    pair = &self->flashDictionary.Insert(flashOn, self->walking > 0);
    self->mustCalibrate = true;
  }
  pair->Initialize(*self, self->SpaceOf(type), flashOn, flashOff, originObject, gap, timesToFlash,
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
  if (self->EraseTimer(timerDelegate))
    self->mustCalibrate = true;
  else
    self->RemoveFlashDirect(timerDelegate);
}

void QZTime::RemoveTimerDirect(const QZ::VoidDelegate& timerDelegate) {
  if (EraseTimer(timerDelegate)) mustCalibrate = true;
}

void QZTime::RemoveFlashDirect(const QZ::VoidDelegate& timerDelegate) {
  FlashPair* flash = flashDictionary.Find(timerDelegate);
  if (!flash) return;
  // Taken out of the registry before flashOff runs, so a flashOff that re-arms makes a new entry.
  const QZ::VoidDelegate off = flash->flashOff;
  flashDictionary.Erase(timerDelegate, walking > 0);
  mustCalibrate = true;
  CallOut(off);
}

// These walks go over the registries, not the tick's listing, so they also reach entries added
// since the last rebuild: no callback of the object (or space) runs after the call. Re-entrancy
// rule: the walk is raised (see Walking), so removal only deactivates and nothing moves; a
// flashOff called here may add entries (those after the walk's fixed length are not visited)
// and remove any.
void QZTime::RemoveFromObject(host::SceneObject* referenceObject) {
  QZTime* self = Singleton();
  const host::ObjectId reference = referenceObject ? referenceObject->Id() : host::ObjectId{};
  Walking walk(*self);
  for (std::size_t i = 0, n = self->timeDictionary.SlotCount(); i < n; ++i)
    self->timeDictionary.At(i).CheckAndRemove(*self, reference);
  for (std::size_t i = 0, n = self->flashDictionary.SlotCount(); i < n; ++i)
    self->flashDictionary.At(i).CheckAndRemove(*self, reference);
}

void QZTime::RemoveInSpace(int spaceIndex) {
  Walking walk(*this);
  for (std::size_t i = 0, n = timeDictionary.SlotCount(); i < n; ++i)
    timeDictionary.At(i).CheckAndRemoveIfTimeSpace(*this, spaceIndex);
  const TimeSpace* space = &timeSpaces[spaceIndex];
  for (std::size_t i = 0, n = flashDictionary.SlotCount(); i < n; ++i)
    flashDictionary.At(i).CheckAndRemoveIfTimeSpace(*this, space);
}

void QZTime::RemoveGameTimers() {
  QZTime* self = Singleton();
  self->RemoveInSpace(IndexOf(TimeSpaceType::Game));
  self->mustCalibrate = true;
  self->CalibrateList();
}

void QZTime::RemoveGameAndUITimers() {
  QZTime* self = Singleton();
  self->RemoveInSpace(IndexOf(TimeSpaceType::Game));
  self->RemoveInSpace(IndexOf(TimeSpaceType::UI));
  self->mustCalibrate = true;
  self->CalibrateList();
}

void QZTime::RemoveAll() {
  QZTime* self = Singleton();
  for (TimerRecord& r : self->timerRecords) r.isActive = false;
  self->timeDictionary.EraseAll(self->walking > 0);
  self->flashDictionary.EraseAll(self->walking > 0);
  self->mustCalibrate = true;
}

bool QZTime::HasTimer(const QZ::VoidDelegate& timerDelegate) {
  return Singleton()->timeDictionary.Find(timerDelegate) != nullptr;
}

QZTime::TimerList QZTime::TimeList() const {
  TimerList out;
  for (std::size_t i = 0; i < timeDictionary.SlotCount(); ++i)
    if (const TimerPair& t = timeDictionary.At(i); t.isActive && t.listed) {
      TimerPair& copy = out.emplace_back(t);
      const TimerRecord& r = timerRecords[t.record];
      copy.currentGapInSeconds = r.currentGapInSeconds;
      copy.currentRepeatCount = r.currentRepeatCount;
    }
  return out;
}

std::vector<QZTime::TimeInfo> QZTime::TimeInfoList() const {
  std::vector<QZTime::TimeInfo> out;
  for (const TimerPair& t : TimeList()) out.push_back(t.TimeInfo());
  return out;
}

// ---------------------------------------------------------------- timer entries

void QZTime::TimerPair::Initialize(int spaceIndex, const QZ::VoidDelegate& d,
                                   host::SceneObject* origin, float gapInSeconds, int repeatCount) {
  timeDelegate = d;
  timeSpace = static_cast<std::uint8_t>(spaceIndex);
  originObject = origin;
  maxGapInSeconds = gapInSeconds;
  maxRepeatCount = repeatCount;
  isActive = true;
  currentRepeatCount = 0;
  isFrameUpdate = gapInSeconds == 0;
  currentGapInSeconds = 0;
}

void QZTime::TimerPair::CheckAndRemove(QZTime& service, host::ObjectId referenceObject) const {
  if (isActive && originObject.Id() == referenceObject) service.RemoveTimerDirect(timeDelegate);
}

void QZTime::TimerPair::CheckAndRemoveIfTimeSpace(QZTime& service, int spaceIndex) const {
  if (isActive && timeSpace == spaceIndex) service.RemoveTimerDirect(timeDelegate);
}

QZTime::TimeInfo QZTime::TimerPair::TimeInfo() const {
  QZTime::TimeInfo info;
  if (host::SceneObject* o = originObject.Get()) info.baseObject = o->Name();
  info.methodName = timeDelegate.Name();
  info.timeGap = maxGapInSeconds;
  return info;
}

// ---------------------------------------------------------------- flash entries

void QZTime::FlashPair::Initialize(QZTime& service, TimeSpace* space, const QZ::VoidDelegate& on,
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
  hasFlashedOn = true;
  isActive = true;
  ++timesFlashed;
  service.CallOut(flashOn);  // on at once
}

void QZTime::FlashPair::Update(QZTime& service) {
  if (timeSpace->IsPaused()) return;
  currentGapInSeconds += timeSpace->DeltaTime();
  if (currentGapInSeconds >= maxGapInSeconds) {
    currentGapInSeconds = 0;
    Flash(service);
  }
}

// Called in place by the tick's walk, whose rule holds: this entry outlives what it calls.
void QZTime::FlashPair::Flash(QZTime& service) {
  if (hasFlashedOn) {
    flashOff();
    hasFlashedOn = false;
    if (timesFlashed == timesToFlash) {
      if (onComplete) onComplete();
      if (isActive) service.RemoveFlashDirect(flashOn);
    }
  } else {
    flashOn();
    hasFlashedOn = true;
    ++timesFlashed;
  }
}

void QZTime::FlashPair::CheckAndRemove(QZTime& service, host::ObjectId referenceObject) const {
  if (isActive && originObject.Id() == referenceObject) service.RemoveFlashDirect(flashOn);
}

void QZTime::FlashPair::CheckAndRemoveIfTimeSpace(QZTime& service, const TimeSpace* space) const {
  if (isActive && timeSpace == space) service.RemoveFlashDirect(flashOn);
}
