#pragma once
#include <cstddef>
#include <memory>
#include <vector>

// One entry of a SplitPool: its two parts; the default names none.
template <class Hot, class Cold>
struct SplitEntry {
  Hot* hot = nullptr;
  Cold* cold = nullptr;
  explicit operator bool() const { return hot != nullptr; }
  friend bool operator==(const SplitEntry&, const SplitEntry&) = default;
};

// Stable storage for entries that a walk reads in bulk: each entry is a small hot part, read on
// every pass, and a cold part read only now and then, kept in separate arrays so a pass streams
// the hot parts alone. Entries are made in chunks that never move, and recycled only when no
// walk can still reach them (the owner says when, via ReleaseRetired).
template <class Hot, class Cold>
class SplitPool {
 public:
  using Entry = SplitEntry<Hot, Cold>;

  Entry Acquire() {
    if (!free_.empty()) {
      const Entry e = free_.back();
      free_.pop_back();
      return e;
    }
    if (chunks_.empty() || used_ == kChunk) {
      chunks_.push_back(std::make_unique<Chunk>());
      used_ = 0;
    }
    Chunk& c = *chunks_.back();
    const Entry e{&c.hot[used_], &c.cold[used_]};
    ++used_;
    return e;
  }

  // The entry may still be on a list being walked: it is kept as it is until released.
  void Retire(Entry e) { retired_.push_back(e); }

  // Resets retired entries (dropping what their cold parts hold) and makes them reusable.
  void ReleaseRetired() {
    for (const Entry& e : retired_) {
      *e.hot = Hot{};
      *e.cold = Cold{};
      free_.push_back(e);
    }
    retired_.clear();
  }

 private:
  static constexpr std::size_t kChunk = 256;
  struct Chunk {
    Hot hot[kChunk];
    Cold cold[kChunk];
  };
  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::size_t used_ = 0;
  std::vector<Entry> free_;
  std::vector<Entry> retired_;
};
