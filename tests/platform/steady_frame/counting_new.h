#pragma once
#include <cstdint>

// Heap allocations (operator new) made by the calling thread while a CountingNew lives.
class CountingNew {
 public:
  CountingNew();
  ~CountingNew();
  CountingNew(const CountingNew&) = delete;
  CountingNew& operator=(const CountingNew&) = delete;
  std::uint64_t Count() const;
};
