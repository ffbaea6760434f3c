#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Names one entry of a SplitPool; the default names none.
struct PoolHandle {
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  std::uint32_t index = kNone;
  explicit operator bool() const { return index != kNone; }
  friend bool operator==(PoolHandle, PoolHandle) = default;
};

// Stable storage for entries that a walk reads in bulk: each entry is a small hot part, read on
// every pass, and a cold part read only now and then, kept in separate arrays so a pass streams
// the hot parts alone. Entries are made in chunks that never move, and recycled only when no
// walk can still reach them (the owner says when, via ReleaseRetired).
template <class Hot, class Cold>
class SplitPool {
 public:
  PoolHandle Acquire() {
    if (!free_.empty()) {
      const PoolHandle h = free_.back();
      free_.pop_back();
      return h;
    }
    if ((size_ & kMask) == 0) chunks_.push_back(std::make_unique<Chunk>());
    return PoolHandle{size_++};
  }

  Hot& HotOf(PoolHandle h) { return chunks_[h.index >> kShift]->hot[h.index & kMask]; }
  const Hot& HotOf(PoolHandle h) const { return chunks_[h.index >> kShift]->hot[h.index & kMask]; }
  Cold& ColdOf(PoolHandle h) { return chunks_[h.index >> kShift]->cold[h.index & kMask]; }
  const Cold& ColdOf(PoolHandle h) const {
    return chunks_[h.index >> kShift]->cold[h.index & kMask];
  }

  // The entry may still be on a list being walked: it is kept as it is until released.
  void Retire(PoolHandle h) { retired_.push_back(h); }

  // Resets retired entries (dropping what their cold parts hold) and makes them reusable.
  void ReleaseRetired() {
    for (PoolHandle h : retired_) {
      HotOf(h) = Hot{};
      ColdOf(h) = Cold{};
      free_.push_back(h);
    }
    retired_.clear();
  }

 private:
  static constexpr std::uint32_t kShift = 8;
  static constexpr std::uint32_t kMask = (1u << kShift) - 1;
  struct Chunk {
    Hot hot[std::size_t{1} << kShift];
    Cold cold[std::size_t{1} << kShift];
  };
  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::uint32_t size_ = 0;
  std::vector<PoolHandle> free_;
  std::vector<PoolHandle> retired_;
};
