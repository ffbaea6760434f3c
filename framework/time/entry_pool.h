#pragma once
#include <cstddef>
#include <memory>
#include <vector>

// Stable storage for timer and flash entries: entries are made in chunks, walked in place, and
// recycled only when no walk can still reach them (the owner says when, via ReleaseRetired).
template <class T>
class EntryPool {
 public:
  T* Acquire() {
    if (!free_.empty()) {
      T* t = free_.back();
      free_.pop_back();
      return t;
    }
    if (chunks_.empty() || used_ == kChunk) {
      chunks_.push_back(std::make_unique<T[]>(kChunk));
      used_ = 0;
    }
    return &chunks_.back()[used_++];
  }

  // The entry may still be on a list being walked: it is kept as it is until released.
  void Retire(T* t) { retired_.push_back(t); }

  // Resets retired entries (dropping what their callbacks hold) and makes them reusable.
  void ReleaseRetired() {
    for (T* t : retired_) {
      *t = T{};
      free_.push_back(t);
    }
    retired_.clear();
  }

  bool HasRetired() const { return !retired_.empty(); }

 private:
  static constexpr std::size_t kChunk = 256;
  std::vector<std::unique_ptr<T[]>> chunks_;
  std::size_t used_ = 0;
  std::vector<T*> free_;
  std::vector<T*> retired_;
};
