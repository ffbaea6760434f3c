#pragma once
#include <cstddef>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

// A map that iterates in registration order, where an entry added after removals takes the
// place of the most recently vacated slot. The timer and flash registries fire in this order.
// Removal only vacates a slot, so a walk by index stays valid while entries are removed.
template <class K, class V>
class RegistrationMap {
 public:
  V* Find(const K& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &slots_[it->second].value;
  }
  bool Contains(const K& key) const { return index_.count(key) > 0; }

  // The key must not be present.
  V& Insert(const K& key, V value) {
    std::size_t at;
    if (!free_.empty()) {
      at = free_.back();
      free_.pop_back();
      slots_[at].key = key;
      slots_[at].value = std::move(value);
    } else {
      at = slots_.size();
      slots_.push_back({key, std::move(value)});
    }
    index_.emplace(key, at);
    return slots_[at].value;
  }

  // Takes the entry out; returns its value (empty V when absent).
  V Erase(const K& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return V{};
    const std::size_t at = it->second;
    index_.erase(it);
    V out = std::move(slots_[at].value);
    slots_[at].key.reset();
    slots_[at].value = V{};
    free_.push_back(at);
    return out;
  }

  void Clear() {
    slots_.clear();
    free_.clear();
    index_.clear();
  }

  std::size_t Size() const { return index_.size(); }
  // Slots, occupied or not, for a walk by index (values of vacant slots are empty).
  std::size_t SlotCount() const { return slots_.size(); }
  bool Occupied(std::size_t i) const { return slots_[i].key.has_value(); }
  V& ValueAt(std::size_t i) { return slots_[i].value; }

  template <class F>
  void ForEachValue(F&& f) const {
    for (const Slot& s : slots_)
      if (s.key) f(s.value);
  }

 private:
  struct Slot {
    std::optional<K> key;
    V value;
  };
  std::vector<Slot> slots_;
  std::vector<std::size_t> free_;  // most recently vacated last
  std::unordered_map<K, std::size_t> index_;
};
