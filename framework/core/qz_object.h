#pragma once
#include <typeinfo>
#include <vector>

#include "framework/time/qz_shared.h"
#include "framework/time/qz_time.h"
#include "platform/host/component.h"
#include "platform/host/math_types.h"
#include "platform/host/transform.h"

// Base component of the scene objects the framework animates and times. It keeps its own copy
// of the local position, uniform scale and colour so tweens work on plain numbers; position
// writes reach the transform at once with auto projection, otherwise at Project(). Timers and
// flashes it registers run in its own time space and are remembered, so that it can remove all
// of them at once.
class QZObject : public host::Behaviour {
  HOST_COMPONENT(QZObject, host::Behaviour)

  // Negative: positive radians turn clockwise on screen.
  static constexpr float Eul2Rad = -0.017453292f;
  static constexpr float Rad2Eul = -57.29578f;
  static constexpr host::Vector3 VectorRad2Eul{0, 0, -57.29578f};

  QZObject() = default;
  // A copy is a wrapper of another scene object: it reads that object's first values again,
  // looks its graphic up again and owns none of the original's timers.
  QZObject(const QZObject& other);

  // The creation routine: reads the first local values.
  void Awake() override;

  float x() { return GetX(); }
  void x(float value) { SetX(value); }
  float y() { return GetY(); }
  void y(float value) { SetY(value); }
  float z() { return GetZ(); }
  void z(float value) { SetZ(value); }
  // The cached coordinates; does not read the first local values.
  host::Vector3 Position() const { return {_x, _y, _z}; }

  host::Color Color();
  void Color(host::Color value);
  // Reads the transform's current local scale x (not the last value written).
  float Scale();
  void Scale(float value);
  float RotationByRadians() const;
  void RotationByRadians(float value);

  bool AutoProjection() const { return autoProjection_; }

  // True when `o` is a QZObject itself, whose position functions no subclass replaces.
  static bool IsPlain(const QZObject& o) { return &typeid(o) == &typeid(QZObject); }
  // What x(v.x), y(v.y), z(v.z) and then, without auto projection, Project() do on a plain
  // object (IsPlain), without their virtual calls: for per-frame writers such as the move tween.
  void WritePlainPosition(host::Vector3 v) {
    if (autoProjection_) {
      QZObject::SetX(v.x);
      QZObject::SetY(v.y);
      QZObject::SetZ(v.z);
      return;
    }
    _x = v.x;
    _y = v.y;
    _z = v.z;
    if (!localInit) SetFirstLocal();
    ProjectPlain();
  }

  // Writes the cached coordinates to the transform's local position.
  virtual void Project();
  // Removes every timer and flash this object registered.
  virtual void Terminate();

 protected:
  void AutoProjection(bool value) { autoProjection_ = value; }

  QZTime::TimeSpaceType TimeSpaceType() const { return timeSpaceType_; }
  void TimeSpaceType(QZTime::TimeSpaceType type);
  float DeltaTime() { return TimeSpace().DeltaTime(); }

  void SetFirstLocal();
  // Project() without its virtual reads: the cached coordinates, first values already read.
  void ProjectPlain() { transform().LocalPosition({_x, _y, _z}); }

  virtual float GetX();
  virtual void SetX(float value);
  virtual float GetY();
  virtual void SetY(float value);
  virtual float GetZ();
  virtual void SetZ(float value);
  virtual void SetLocalPosition();
  // A plain object has no visible colour.
  virtual void SetColor() {}
  virtual host::Color GetColor() { return color_; }
  virtual void SetLocalColor() { color_ = GetColor(); }
  virtual void SetScale();
  virtual float GetScale();
  virtual void SetLocalScale() { scale_ = GetScale(); }

  void AddTimer(const QZ::VoidDelegate& timeDelegate, float gapInSeconds = 0, int repeatCount = 0);
  void AddFlash(const QZ::VoidDelegate& flashOn, const QZ::VoidDelegate& flashOff,
                float gap = 0.15f, int timesToFlash = 3,
                const QZ::VoidDelegate& onComplete = QZ::VoidDelegate());
  void RemoveTimerOrFlash(const QZ::VoidDelegate& timeDelegate);
  void RemoveAllTimers();
  const std::vector<QZ::VoidDelegate>& DelegateList() const { return delegateList; }

  // Forgets the registered callbacks without removing them from the time service.
  virtual void OnActivate() { delegateList.clear(); }
  virtual void OnDeactivate() { RemoveAllTimers(); }

  bool localInit = false;
  bool autoProjection_ = false;  // design name: _AutoProjection
  float _x = 0, _y = 0, _z = 0;
  host::Color color_{0, 0, 0, 0};  // design name: _Color
  float scale_ = 1;  // design name: _Scale
  // design name: _TimeSpaceType
  QZTime::TimeSpaceType timeSpaceType_ = QZTime::TimeSpaceType::Game;

 private:
  // Looked up on first need; again if the time service it came from is gone.
  QZTime::TimeSpace& TimeSpace();

  QZTime::TimeSpace* timeSpace_ = nullptr;  // design name: _TimeSpace
  host::Ref<QZTime> timeSpaceOwner;
  // In registration order, duplicates allowed; finished timers stay until removed.
  std::vector<QZ::VoidDelegate> delegateList;
};
