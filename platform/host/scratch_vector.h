#pragma once
#include <utility>
#include <vector>

namespace host {

// A cleared vector lent for the length of a scope from a per-thread pool, so the lists a frame
// builds again and again keep their storage instead of going back to the heap. Each lease has
// its own vector: a walk that starts another walk (or recurses) gets a second one.
template <class T>
class ScratchVector {
 public:
  ScratchVector() {
    auto& pool = Pool();
    if (!pool.empty()) {
      items_ = std::move(pool.back());
      pool.pop_back();
    }
  }
  ~ScratchVector() {
    items_.clear();
    Pool().push_back(std::move(items_));
  }
  ScratchVector(const ScratchVector&) = delete;
  ScratchVector& operator=(const ScratchVector&) = delete;

  std::vector<T>& operator*() { return items_; }
  std::vector<T>* operator->() { return &items_; }

 private:
  static std::vector<std::vector<T>>& Pool() {
    thread_local std::vector<std::vector<T>> pool;
    return pool;
  }
  std::vector<T> items_;
};

}  // namespace host
