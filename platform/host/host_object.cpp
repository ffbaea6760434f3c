/*
 * Hands out slot-plus-generation ids for host objects and tells whether an id still names a live
 * one. Construction takes a slot, MarkDead fails the liveness test while the memory stays, and
 * destruction moves the slot to its next generation and frees it for reuse. All host objects share
 * these tables, which are function-local statics and so exist before the first registration.
 */
#include "platform/host/host_object.h"

namespace host {

HostObject::HostObject() : id_(ObjectRegistry::Register(this)) {}
HostObject::HostObject(const HostObject&) : id_(ObjectRegistry::Register(this)) {}
HostObject::~HostObject() { ObjectRegistry::Unregister(id_); }
bool HostObject::IsAlive() const { return ObjectRegistry::IsAlive(id_); }

std::vector<HostObject*>& ObjectRegistry::Objects() {
  static std::vector<HostObject*> objects;
  return objects;
}

std::vector<std::uint32_t>& ObjectRegistry::Generations() {
  static std::vector<std::uint32_t> generations;
  return generations;
}

std::vector<std::uint32_t>& ObjectRegistry::FreeSlots() {
  static std::vector<std::uint32_t> free;
  return free;
}

void ObjectRegistry::Publish() {
  generations_ = Generations().data();
  generationCount_ = Generations().size();
}

ObjectId ObjectRegistry::Register(HostObject* object) {
  auto& objects = Objects();
  auto& generations = Generations();
  auto& free = FreeSlots();
  std::uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(objects.size());
    objects.push_back(nullptr);
    generations.push_back(kDeadBit | 1u);
    // Growing may have moved the array, so the raw pointer behind the inline liveness test must be
    // refreshed. Writes in place need no refresh.
    Publish();
  }
  // Released slots keep the dead bit over their last generation; the next one is issued now.
  std::uint32_t g = generations[index] & ~kDeadBit;
  if (g == 0) g = 1;
  generations[index] = g;
  objects[index] = object;
  return ObjectId{index, g};
}

void ObjectRegistry::MarkDead(ObjectId id) {
  if (IsAlive(id)) Generations()[id.slot] |= kDeadBit;
}

void ObjectRegistry::Unregister(ObjectId id) {
  auto& generations = Generations();
  // The dead bit is masked off so that an object already marked dead can still give back its slot;
  // an id from an earlier generation is ignored.
  if (id.slot >= generations.size() || (generations[id.slot] & ~kDeadBit) != id.generation) return;
  Objects()[id.slot] = nullptr;
  // The next generation makes every outstanding id of the old object stale for good.
  std::uint32_t next = (id.generation + 1) & ~kDeadBit;
  if (next == 0) next = 1;
  generations[id.slot] = kDeadBit | next;
  FreeSlots().push_back(id.slot);
}

std::size_t ObjectRegistry::LiveCount() {
  std::size_t n = 0;
  for (std::uint32_t g : Generations()) n += (g & kDeadBit) == 0;
  return n;
}

}  // namespace host
