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
// the most recently vacated slot still vacant (last in, first out); that order is the firing
// order.
//
// What a removed entry holds (its delegate, and what that keeps alive) is released only when
// the service calls Settle (at its rebuild, the end of a tick), so an object that removes its
// own timer outlives that call. While `walking` is true (a walk or a user callback of the
// service is under way up the stack) nothing moves or is reset: a removed entry stays in its
// slot, inactive, until Settle. An entry added then waits in a side list that does not move,
// with the place it will take at Settle: the vacated slot it would take outside a walk, or the
// next one at the end. So a reference to an entry stays valid, and a callback's own state stays
// alive, until Settle, and the order after Settle is the one the adds and removals made.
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
    std::uint32_t place;
    if (!vacant_.empty()) {
      const Vacancy v = vacant_.back();
      vacant_.pop_back();
      place = v.at;
      if (!v.retiring) return Fresh(key, place, slots_[place]);
    } else if (walking || clearOnSettle_ || !pending_.empty()) {
      place = nextAppend_++;
    } else {
      place = static_cast<std::uint32_t>(slots_.size());
      nextAppend_ = place + 1;
      return Fresh(key, place, slots_.emplace_back());
    }
    const auto at = static_cast<std::uint32_t>(slots_.size() + pending_.size());
    pendingPlace_.push_back(place);
    return Fresh(key, at, pending_.emplace_back());
  }

  // Takes the entry out of the registry and deactivates it; false when absent.
  bool Erase(const Key& key, bool walking) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    const std::uint32_t at = it->second;
    index_.erase(it);
    Entry& e = At(at);
    e.isActive = false;
    if (at >= slots_.size()) {
      // Never placed: the place it was to take is vacant again; the entry goes at Settle.
      vacant_.push_back({pendingPlace_[at - slots_.size()], true});
    } else if (walking) {
      vacant_.push_back({at, true});
    } else {
      released_.push_back(std::move(e));
      e = Entry{};
      vacant_.push_back({at, false});
    }
    return true;
  }

  void EraseAll(bool walking) {
    index_.clear();
    vacant_.clear();
    nextAppend_ = 0;
    if (!walking) {
      for (Entry& e : slots_) released_.push_back(std::move(e));
      for (Entry& e : pending_) released_.push_back(std::move(e));
      slots_.clear();
      pending_.clear();
      pendingPlace_.clear();
      clearOnSettle_ = false;
      return;
    }
    // Places given from here on count from an empty registry.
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
    } else {
      for (const Vacancy& v : vacant_)
        if (v.retiring && v.at < slots_.size()) slots_[v.at] = Entry{};
    }
    if (slots_.size() < nextAppend_) slots_.resize(nextAppend_);
    for (std::size_t i = 0; i < pending_.size(); ++i) {
      Entry& e = pending_[i];
      if (!e.isActive) continue;
      const std::uint32_t place = pendingPlace_[i];
      index_[e.Key()] = place;
      slots_[place] = std::move(e);
    }
    pending_.clear();
    pendingPlace_.clear();
    for (Vacancy& v : vacant_) v.retiring = false;
    nextAppend_ = static_cast<std::uint32_t>(slots_.size());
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
  struct Vacancy {
    std::uint32_t at;
    bool retiring;  // vacated during a walk (or never placed): reusable after Settle
  };

  Entry& Fresh(const Key& key, std::uint32_t at, Entry& e) {
    index_.emplace(key, at);
    e.listed = false;
    return e;
  }

  std::vector<Entry> slots_;
  std::deque<Entry> pending_;               // added while slots could not be touched
  std::vector<std::uint32_t> pendingPlace_;  // the slot each pending entry takes at Settle
  std::vector<Vacancy> vacant_;             // most recently vacated last
  std::vector<Entry> released_;             // content of slots vacated outside walks
  std::unordered_map<Key, std::uint32_t> index_;
  std::uint32_t nextAppend_ = 0;            // the place of the next entry added at the end
  bool clearOnSettle_ = false;
};
