#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

// The registry of the time service's timers (or flashes): entries stored in place in
// registration order, keyed by their delegate. An entry added after removals takes the place of
// the most recently vacated slot; that order is the firing order.
//
// What a removed entry holds (its delegate, and what that keeps alive) is released only when
// the service calls Settle (at its rebuild, the end of a tick), so an object that removes its
// own timer outlives that call. While `walking` is true (a walk or a user callback of the
// service is under way up the stack) nothing moves or is reset: a removed entry stays in its
// slot, inactive, and the slot is reused only after Settle; an entry added then, with no vacant
// slot, waits in a side list that does not move. So a reference to an entry stays valid, and a
// callback's own state stays alive, until Settle. Outside walks a slot is vacated at once (its
// content kept aside until Settle), which keeps the registration order exact.
//
// Entry needs: Key(), and the flags isActive (registered) and listed (walked by the tick:
// set for the active entries by Join, false for a new one).
template <class Entry>
class EntryTable {
 public:
  using Key = std::remove_cvref_t<decltype(std::declval<const Entry&>().Key())>;

  Entry* Find(const Key& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &At(it->second);
  }

  // A new, not yet listed entry for `key`, which must not be present.
  Entry& Insert(const Key& key, bool walking) {
    std::uint32_t at;
    Entry* e;
    if (!free_.empty()) {
      at = free_.back();
      free_.pop_back();
      e = &slots_[at];
    } else if (walking || clearOnSettle_ || !pending_.empty()) {
      at = static_cast<std::uint32_t>(slots_.size() + pending_.size());
      e = &pending_.emplace_back();
    } else {
      at = static_cast<std::uint32_t>(slots_.size());
      e = &slots_.emplace_back();
    }
    index_.emplace(key, at);
    e->listed = false;
    return *e;
  }

  // Takes the entry out of the registry and deactivates it; false when absent.
  bool Erase(const Key& key, bool walking) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    const std::uint32_t at = it->second;
    index_.erase(it);
    Entry& e = At(at);
    e.isActive = false;
    if (walking || at >= slots_.size()) {
      retiring_.push_back(at);
    } else {
      released_.push_back(std::move(e));
      e = Entry{};
      free_.push_back(at);
    }
    return true;
  }

  void EraseAll(bool walking) {
    index_.clear();
    free_.clear();
    if (!walking) {
      for (Entry& e : slots_) released_.push_back(std::move(e));
      for (Entry& e : pending_) released_.push_back(std::move(e));
      slots_.clear();
      pending_.clear();
      retiring_.clear();
      clearOnSettle_ = false;
      return;
    }
    for (Entry& e : slots_) e.isActive = false;
    for (Entry& e : pending_) e.isActive = false;
    clearOnSettle_ = true;
  }

  // Makes every active entry one the tick walks. Only while idle.
  void Join() {
    for (Entry& e : slots_) e.listed = e.isActive;
  }

  // Applies what waited for the end of the walks. Only while idle.
  void Settle() {
    released_.clear();
    if (clearOnSettle_) {
      clearOnSettle_ = false;
      slots_.clear();
      retiring_.clear();
      for (Entry& e : pending_)
        if (e.isActive) {
          index_[e.Key()] = static_cast<std::uint32_t>(slots_.size());
          slots_.push_back(std::move(e));
        }
      pending_.clear();
      return;
    }
    // Pending entries keep the indices they were given: they follow the slots in order.
    for (Entry& e : pending_) slots_.push_back(std::move(e));
    pending_.clear();
    for (std::uint32_t at : retiring_) {
      slots_[at] = Entry{};
      free_.push_back(at);
    }
    retiring_.clear();
  }

  std::size_t Size() const { return index_.size(); }
  // Every slot, vacant or not, and then the pending entries: for a walk by index.
  std::size_t SlotCount() const { return slots_.size() + pending_.size(); }
  Entry& At(std::size_t i) { return i < slots_.size() ? slots_[i] : pending_[i - slots_.size()]; }
  const Entry& At(std::size_t i) const {
    return i < slots_.size() ? slots_[i] : pending_[i - slots_.size()];
  }
  // The slots walked in place by the tick (pending entries are never listed).
  Entry* Slots() { return slots_.data(); }
  std::size_t ListedRange() const { return slots_.size(); }

 private:
  std::vector<Entry> slots_;
  std::deque<Entry> pending_;             // added during a walk, with no vacant slot
  std::vector<std::uint32_t> free_;       // vacant slots, most recently vacated last
  std::vector<std::uint32_t> retiring_;   // vacated during a walk; free after Settle
  std::vector<Entry> released_;           // content of slots vacated outside walks
  std::unordered_map<Key, std::uint32_t> index_;
  bool clearOnSettle_ = false;
};
