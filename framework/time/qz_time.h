#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/time/entry_table.h"
#include "framework/time/qz_shared.h"
#include "platform/host/component.h"
#include "platform/host/scene_object.h"
#include "platform/host/reset_static.h"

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

  // One timer, stored in place in the service's registry. While it is listed (walked by the
  // tick), what the tick reads and writes on every pass lives in its TimerRecord instead; these
  // fields then hold what it was armed with.
  class TimerPair {
   public:
    float currentGapInSeconds = 0;
    float maxGapInSeconds = 1;
    std::uint8_t timeSpace = 0;  // index into the service's spaces
    bool isFrameUpdate = false;
    bool isActive = false;
    bool listed = false;  // walked by the tick (joined at the last rebuild)
    std::uint32_t record = 0;  // its TimerRecord while listed
    QZ::VoidDelegate timeDelegate;
    host::Ref<host::SceneObject> originObject;
    int maxRepeatCount = 0;
    int currentRepeatCount = 0;

    void Initialize(int spaceIndex, const QZ::VoidDelegate& d, host::SceneObject* origin,
                    float gapInSeconds, int repeatCount);
    void CheckAndRemove(QZTime& service, host::ObjectId referenceObject) const;
    void CheckAndRemoveIfTimeSpace(QZTime& service, int spaceIndex) const;
    QZTime::TimeInfo TimeInfo() const;
    const QZ::VoidDelegate& TimeDelegate() const { return timeDelegate; }
    const QZ::VoidDelegate& Key() const { return timeDelegate; }
  };

  // The hot part of a listed timer, packed so that the tick walks 24 bytes a timer; the
  // registry's entry is read only to remove it.
  struct TimerRecord {
    float currentGapInSeconds = 0;
    float maxGapInSeconds = 1;
    int currentRepeatCount = 0;
    int maxRepeatCount = 0;
    std::uint32_t slot = 0;  // of its TimerPair in the registry
    std::uint8_t timeSpace = 0;
    bool isFrameUpdate = false;
    bool isActive = false;

    // Takes the timing fields of the registry's entry (re-armed or newly listed); active.
    void TakeFrom(const TimerPair& t);
  };

  class FlashPair {
   public:
    bool isActive = false;
    bool listed = false;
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

    void Initialize(QZTime& service, TimeSpace* space, const QZ::VoidDelegate& on,
                    const QZ::VoidDelegate& off, host::SceneObject* origin, float gap, int times,
                    const QZ::VoidDelegate& complete);
    void Update(QZTime& service);
    void CheckAndRemove(QZTime& service, host::ObjectId referenceObject) const;
    void CheckAndRemoveIfTimeSpace(QZTime& service, const TimeSpace* space) const;
    const QZ::VoidDelegate& Key() const { return flashOn; }

   private:
    void Flash(QZTime& service);
  };

  using TimerList = std::vector<TimerPair>;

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
  // Whether a timer is registered under this delegate (a service that outlives scenes checks
  // that a screen's RemoveAll left its clock in place).
  static bool HasTimer(const QZ::VoidDelegate& timerDelegate);

  std::vector<TimeInfo> TimeInfoList() const;

  // Inspection (tests, tools): copies of the timers the tick walks, in firing order.
  TimerList TimeList() const;
  std::size_t TimerCount() const { return timeDictionary.Size(); }
  std::size_t FlashCount() const { return flashDictionary.Size(); }

  void Update() override;

 private:
  // Raised while the service walks its registries or runs a user callback: see EntryTable.
  class Walking {
   public:
    explicit Walking(QZTime& s) : s_(s) { ++s_.walking; }
    ~Walking() { --s_.walking; }
    Walking(const Walking&) = delete;
    Walking& operator=(const Walking&) = delete;

   private:
    QZTime& s_;
  };

  void Initialize();
  void Tick();
  // The per-tick step of one listed timer. Pause flags and deltas are read per entry: a
  // callback that pauses or sets the delta of a space changes what the entries after it see in
  // the same tick.
  void UpdateTimer(TimerRecord& r, const QZ::VoidDelegate& call);
  // Re-arming a listed timer writes through to its record.
  void Rearmed(const TimerPair& t);
  // Takes the timer out of the registry; its record stops being walked at once.
  bool EraseTimer(const QZ::VoidDelegate& key);
  // The records of the active timers, in slot order, carrying over what the listed ones had.
  void ListTimers();
  void CalibrateList();
  void Settle();
  // Calls a user callback from outside the tick's walk (a flash switched off by a removal, on
  // when armed): on a copy, under Walking, and whatever it throws is logged.
  void CallOut(const QZ::VoidDelegate& callback);
  void RemoveTimerDirect(const QZ::VoidDelegate& timerDelegate);
  void RemoveFlashDirect(const QZ::VoidDelegate& timerDelegate);
  void RemoveInSpace(int space);
  static int IndexOf(TimeSpaceType type);
  TimeSpace* SpaceOf(TimeSpaceType type) { return &timeSpaces[IndexOf(type)]; }
  static void ResetStatics();
  static const host::StaticReset resetStatics_;  // registers ResetStatics once

  static host::Ref<host::SceneObject> parentObject;
  static host::Ref<QZTime> singleton_;  // design name: _Singleton

  std::array<TimeSpace, kTimeSpaceCount> timeSpaces;
  EntryTable<TimerPair> timeDictionary;
  std::vector<TimerRecord> timerRecords;   // what the tick walks, in firing order
  std::vector<TimerRecord> recordScratch;  // the previous list, reused by the rebuild
  // Beside the records, in the same order: a copy of each listed timer's delegate, so that a
  // firing reads it in sequence instead of reaching into the registry.
  std::vector<QZ::VoidDelegate> timerCalls;
  EntryTable<FlashPair> flashDictionary;
  int walking = 0;
  bool mustCalibrate = false;  // membership changed since the tick's last rebuild
};
