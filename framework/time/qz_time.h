#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/time/entry_pool.h"
#include "framework/time/qz_shared.h"
#include "framework/time/registration_map.h"
#include "framework/time/split_pool.h"
#include "platform/host/component.h"
#include "platform/host/scene_object.h"

// The system's clock and main loop: four separately scalable and pausable time spaces, and the
// timers and flashes that run in them. A scene-object singleton ("QZ Time") that survives scene
// loads; every static operation reaches it through Singleton().
class QZTime : public host::Behaviour {
  HOST_COMPONENT(QZTime, host::Behaviour)

  enum class TimeSpaceType : int { Game = 0, UI = 1, System = 2, Net = 3 };
  static constexpr int kTimeSpaceCount = 4;

  class TimeSpace {
   public:
    float currentScale = 1;
    float targetScale = 1;
    float scaleChangeFactor = 2;

    bool IsPaused() const { return isPaused_; }
    void IsPaused(bool value) { isPaused_ = value; }
    float DeltaTime() const { return deltaTime_; }
    void DeltaTime(float value) { deltaTime_ = value; }

    // The scale step of one tick, from the host's frame delta.
    void Update();
    void SetTimeScaleTarget(float target, float changeFactor) {
      targetScale = target;
      scaleChangeFactor = changeFactor;
    }
    void Pause() { isPaused_ = true; }
    void Resume() { isPaused_ = false; }

   private:
    bool isPaused_ = false;
    float deltaTime_ = 0;
  };

  struct TimeInfo {
    std::string baseObject;
    std::string methodName;
    float timeGap = 0;
  };

  // One timer is stored in two parts: what the tick reads of it on every tick (TimerClock),
  // kept together for all timers so the walk streams a few bytes each, and the rest
  // (TimerData), read only when it fires or is looked up.
  struct TimerClock {
    float currentGapInSeconds = 0;
    float maxGapInSeconds = 1;
    std::uint8_t timeSpace = 0;  // index into timeSpaces
    bool isFrameUpdate = false;
    bool isActive = false;
  };
  struct TimerData {
    QZ::VoidDelegate timeDelegate;
    host::Ref<host::SceneObject> originObject;
    int maxRepeatCount = 0;
    int currentRepeatCount = 0;
  };

  // One timer: a handle on its two parts, with the timer's operations.
  class TimerPair : public SplitEntry<TimerClock, TimerData> {
   public:
    TimerPair() = default;
    TimerPair(SplitEntry<TimerClock, TimerData> e) : SplitEntry(e) {}

    void Initialize(int spaceIndex, const QZ::VoidDelegate& d, host::SceneObject* origin,
                    float gapInSeconds, int repeatCount);
    // The per-tick step, inline: it runs once per timer per frame. Pause flags and deltas are
    // read per entry: a callback that pauses or sets the delta of a space changes what the
    // entries after it see in the same tick.
    void Update(QZTime& service) const {
      TimerClock& clock = *hot;
      if (!clock.isActive) return;
      const TimeSpace& space = service.timeSpaces[clock.timeSpace];
      if (space.IsPaused()) return;
      if (clock.isFrameUpdate) {
        cold->timeDelegate();
        return;
      }
      clock.currentGapInSeconds += space.DeltaTime();
      if (clock.currentGapInSeconds < clock.maxGapInSeconds) return;
      cold->timeDelegate();
      AfterFiring(service);
    }
    void AfterFiring(QZTime& service) const;
    void CheckAndRemove(QZTime& service, host::ObjectId referenceObject) const;
    void CheckAndRemoveIfTimeSpace(QZTime& service, int spaceIndex) const;
    QZTime::TimeInfo TimeInfo() const;
    const QZ::VoidDelegate& TimeDelegate() const { return cold->timeDelegate; }
  };

  class FlashPair {
   public:
    bool isActive = false;
    bool hasFlashedOn = false;
    TimeSpace* timeSpace = nullptr;
    float maxGapInSeconds = 1;
    float currentGapInSeconds = 0;
    int timesToFlash = 0;
    int timesFlashed = 0;
    QZ::VoidDelegate flashOn;
    QZ::VoidDelegate flashOff;
    QZ::VoidDelegate onComplete;
    host::Ref<host::SceneObject> originObject;

    void Initialize(TimeSpace* space, const QZ::VoidDelegate& on, const QZ::VoidDelegate& off,
                    host::SceneObject* origin, float gap, int times,
                    const QZ::VoidDelegate& complete);
    void Update();
    void FlashOff() { flashOff(); }
    void CheckAndRemove(host::SceneObject* referenceObject);
    void CheckAndRemoveIfTimeSpace(const TimeSpace* space);

   private:
    void Flash();
  };

  using TimerPool = SplitPool<TimerClock, TimerData>;
  using TimerList = std::vector<TimerPair>;
  using FlashList = std::vector<FlashPair*>;

  // --- the service ---
  static QZTime* Singleton();
  static host::SceneObject* ParentObject() { return parentObject.Get(); }
  static float DeltaTime();
  static TimeSpace& GetTimeSpaceOf(TimeSpaceType type);
  static void SetTimeScale(TimeSpaceType type, float targetScale = 1, float scaleChangeFactor = 15);
  static void Pause(TimeSpaceType type = TimeSpaceType::Game);
  static void Resume(TimeSpaceType type = TimeSpaceType::Game);
  static void PauseAll();
  static void ResumeAll();
  static bool IsPausedFor(TimeSpaceType type);

  // --- timers and flashes ---
  static void Add(TimeSpaceType type, const QZ::VoidDelegate& timeDelegate,
                  host::SceneObject* originObject, float gapInSeconds = 0, int repeatCount = 0);
  static void Add(const QZ::VoidDelegate& timeDelegate, float gapInSeconds = 0, int repeatCount = 0);
  static void Add(TimeSpaceType type, const QZ::VoidDelegate& timeDelegate, float gapInSeconds = 0,
                  int repeatCount = 0);
  static void Flash(TimeSpaceType type, const QZ::VoidDelegate& flashOn,
                    const QZ::VoidDelegate& flashOff, host::SceneObject* originObject,
                    float gap = 0.15f, int timesToFlash = 3,
                    const QZ::VoidDelegate& onComplete = QZ::VoidDelegate());
  static void Flash(const QZ::VoidDelegate& flashOn, const QZ::VoidDelegate& flashOff,
                    float gap = 0.15f, int timesToFlash = 3,
                    const QZ::VoidDelegate& onComplete = QZ::VoidDelegate());
  static void Flash(TimeSpaceType type, const QZ::VoidDelegate& flashOn,
                    const QZ::VoidDelegate& flashOff, float gap = 0.15f, int timesToFlash = 3,
                    const QZ::VoidDelegate& onComplete = QZ::VoidDelegate());
  static void Remove(const QZ::VoidDelegate& timerDelegate);
  static void RemoveFromObject(host::SceneObject* referenceObject);
  static void RemoveAll();
  static void RemoveGameTimers();
  static void RemoveGameAndUITimers();

  std::vector<TimeInfo> TimeInfoList() const;

  // Inspection (tests, tools).
  const TimerList& TimeList() const { return *timeList; }
  const FlashList& FlashListEntries() const { return *flashList; }
  std::size_t TimerCount() const { return timeDictionary.Size(); }
  std::size_t FlashCount() const { return flashDictionary.Size(); }
  static bool MustCalibrate() { return mustCalibrate; }

  void Update() override;

 private:
  void Initialize();
  void Tick();
  void CalibrateList();
  void RemoveTimerDirect(const QZ::VoidDelegate& timerDelegate);
  void RemoveFlashDirect(const QZ::VoidDelegate& timerDelegate);
  void RemoveInSpace(int space);
  static int IndexOf(TimeSpaceType type);
  TimeSpace* SpaceOf(TimeSpaceType type) { return &timeSpaces[IndexOf(type)]; }
  static void ResetStatics();

  static host::Ref<host::SceneObject> parentObject;
  static host::Ref<QZTime> _Singleton;
  static bool mustCalibrate;

  std::array<TimeSpace, kTimeSpaceCount> timeSpaces;
  std::shared_ptr<TimerList> timeList = std::make_shared<TimerList>();
  RegistrationMap<QZ::VoidDelegate, TimerPair> timeDictionary;
  std::shared_ptr<FlashList> flashList = std::make_shared<FlashList>();
  RegistrationMap<QZ::VoidDelegate, FlashPair*> flashDictionary;
  // Entries live here; removed ones are recycled only outside every walk, after a rebuild.
  std::shared_ptr<TimerPool> timerPool = std::make_shared<TimerPool>();
  std::shared_ptr<EntryPool<FlashPair>> flashPool = std::make_shared<EntryPool<FlashPair>>();
  int walking = 0;
  void ReleaseRetiredIfIdle();
};
