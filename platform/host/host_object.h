#pragma once
#include <cstdint>
#include <vector>

#include "platform/host/object_id.h"

namespace host {

// Base of everything the host owns and may destroy: scene objects and components.
// Each instance gets its own id; copies get a new id, never the original's.
class HostObject {
 public:
  HostObject();
  HostObject(const HostObject&);
  HostObject& operator=(const HostObject&) { return *this; }
  virtual ~HostObject();

  ObjectId Id() const { return id_; }
  // False once destruction was requested, even before the memory is released.
  bool IsAlive() const;

 private:
  ObjectId id_;
};

// The table behind every ObjectId. Main thread only. Liveness is one compare against a dense
// array of generations (the hot path of every weak call); a dead or released object's entry
// carries the high bit, which no issued id has.
class ObjectRegistry {
 public:
  static ObjectId Register(HostObject* object);
  static void Unregister(ObjectId id);
  // Marks an object as destroyed: Resolve answers nullptr from now on.
  static void MarkDead(ObjectId id);
  static bool IsAlive(ObjectId id) {
    return id.slot < generationCount_ && generations_[id.slot] == id.generation;
  }
  static HostObject* Resolve(ObjectId id) { return IsAlive(id) ? Objects()[id.slot] : nullptr; }
  static std::size_t LiveCount();

 private:
  static constexpr std::uint32_t kDeadBit = 0x80000000u;
  static std::vector<HostObject*>& Objects();
  static std::vector<std::uint32_t>& Generations();
  static std::vector<std::uint32_t>& FreeSlots();
  static void Publish();
  // Mirror of Generations() for the inline test, refreshed when it reallocates.
  static inline const std::uint32_t* generations_ = nullptr;
  static inline std::size_t generationCount_ = 0;
};

// Weak reference to a host object of type T.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : ptr_(object), id_(object ? object->Id() : ObjectId{}) {}

  T* Get() const { return ObjectRegistry::IsAlive(id_) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  ObjectId Id() const { return id_; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }

 private:
  T* ptr_ = nullptr;
  ObjectId id_;
};

}  // namespace host
