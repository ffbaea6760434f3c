/*
 * Keeps a scene object's position, colour and scale in fields beside its transform, and ties
 * timers to the object. The fields are loaded once, on Awake or on the first read through a
 * getter, whichever comes first. Position setters also write the transform when automatic
 * projection is on, while Project writes all three coordinates together. Timers and flashes are
 * registered with QZTime under the object's time space and remembered in a list, which Terminate
 * uses to remove them.
 */
#include "framework/core/qz_object.h"

#include <algorithm>
#include <utility>

#include "framework/core/qz_math.h"
#include "platform/host/scene_object.h"
#include "platform/host/transform.h"

HOST_METHODS(QZObject, HOST_METHOD(QZObject, Project), HOST_METHOD(QZObject, Terminate))

QZObject::QZObject(const QZObject& other)
    : host::Behaviour(other),
      autoProjection_(other.autoProjection_),
      _x(other._x),
      _y(other._y),
      _z(other._z),
      color_(other.color_),
      scale_(other.scale_),
      timeSpaceType_(other.timeSpaceType_),
      timeSpace_(other.timeSpace_),
      timeSpaceOwner(other.timeSpaceOwner) {}

void QZObject::Awake() { SetFirstLocal(); }

void QZObject::SetFirstLocal() {
  if (localInit) return;
  // Set before the loads, so that a getter called during one of them returns here at once instead
  // of starting the loading again.
  localInit = true;
  SetLocalPosition();
  SetLocalScale();
  SetLocalColor();
}

host::Color QZObject::Color() {
  SetFirstLocal();
  return GetColor();
}

void QZObject::Color(host::Color value) {
  color_ = value;
  SetColor();
}

float QZObject::Scale() {
  SetFirstLocal();
  return GetScale();
}

void QZObject::Scale(float value) {
  scale_ = value;
  SetScale();
}

float QZObject::RotationByRadians() const { return transform().LocalEulerAngles().z * Eul2Rad; }

void QZObject::RotationByRadians(float value) {
  // Replaces the whole local Euler vector, not just the z angle that the getter reads.
  transform().LocalEulerAngles(VectorRad2Eul * value);
}

void QZObject::TimeSpaceType(QZTime::TimeSpaceType type) {
  timeSpaceType_ = type;
  timeSpace_ = &QZTime::GetTimeSpaceOf(type);
  // The owner is kept beside the raw pointer so that TimeSpace() can tell when the pointer must no
  // longer be used.
  timeSpaceOwner = QZTime::Singleton();
}

QZTime::TimeSpace& QZObject::TimeSpace() {
  // Looks the space up again by its type if none was fetched yet or the owner it came from is
  // gone.
  if (!timeSpace_ || !timeSpaceOwner) TimeSpaceType(timeSpaceType_);
  return *timeSpace_;
}

float QZObject::GetX() {
  SetFirstLocal();
  return _x;
}

float QZObject::GetY() {
  SetFirstLocal();
  return _y;
}

float QZObject::GetZ() {
  SetFirstLocal();
  return _z;
}

void QZObject::SetX(float value) {
  const bool project = autoProjection_;
  _x = value;
  // Only x is replaced on the transform; its y and z stay as they are there, even where the cached
  // fields differ.
  if (project) QZMath::SetX(transform(), _x);
}

void QZObject::SetY(float value) {
  const bool project = autoProjection_;
  _y = value;
  if (project) QZMath::SetY(transform(), _y);
}

void QZObject::SetZ(float value) {
  const bool project = autoProjection_;
  _z = value;
  if (project) QZMath::SetZ(transform(), _z);
}

// Going through the getters loads the fields first if that has not happened yet, so unread values
// are not written.
void QZObject::Project() { transform().LocalPosition({GetX(), GetY(), GetZ()}); }

void QZObject::SetLocalPosition() {
  const host::Vector3 p = transform().LocalPosition();
  _x = p.x;
  _y = p.y;
  _z = p.z;
}

void QZObject::SetScale() { transform().LocalScale({scale_, scale_, scale_}); }

// Reads x alone, which stands for all axes as long as the scale is uniform, as SetScale makes it.
float QZObject::GetScale() { return transform().LocalScale().x; }

void QZObject::AddTimer(const QZ::VoidDelegate& timeDelegate, float gapInSeconds, int repeatCount) {
  QZTime::Add(timeSpaceType_, timeDelegate, &sceneObject(), gapInSeconds, repeatCount);
  // Each call appends an entry, even for a delegate already in the list.
  delegateList.push_back(timeDelegate);
}

void QZObject::AddFlash(const QZ::VoidDelegate& flashOn, const QZ::VoidDelegate& flashOff,
                        float gap, int timesToFlash, const QZ::VoidDelegate& onComplete) {
  QZTime::Flash(timeSpaceType_, flashOn, flashOff, &sceneObject(), gap, timesToFlash, onComplete);
  // Only flashOn is recorded, so it is the handle by which the flash is later removed; flashOff
  // and onComplete are not listed.
  delegateList.push_back(flashOn);
}

void QZObject::RemoveTimerOrFlash(const QZ::VoidDelegate& timeDelegate) {
  // Removing a flash runs its flashOff, which may add or remove entries of this list: search
  // only afterwards.
  QZTime::Remove(timeDelegate);
  auto it = std::find(delegateList.begin(), delegateList.end(), timeDelegate);
  // Drops the first matching entry only, and a delegate that is not listed leaves the list
  // unchanged.
  if (it != delegateList.end()) delegateList.erase(it);
}

void QZObject::RemoveAllTimers() {
  // The list is taken out before the walk: a flashOff run by a removal may register new
  // callbacks (they land in the fresh list and stay registered) or remove entries (of the
  // fresh list only); the walk itself always covers exactly the entries present at the call.
  std::vector<QZ::VoidDelegate> registered = std::exchange(delegateList, {});
  for (const QZ::VoidDelegate& d : registered) QZTime::Remove(d);
}

void QZObject::Terminate() { RemoveAllTimers(); }
