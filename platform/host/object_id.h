#pragma once
#include <cstdint>
#include <functional>

namespace host {

// Generational handle of a host object. A (slot, generation) pair is never handed out twice,
// so a stale id can be tested without touching the memory it once named.
struct ObjectId {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;  // 0: no object

  constexpr bool Valid() const { return generation != 0; }
  constexpr std::uint64_t Packed() const {
    return (static_cast<std::uint64_t>(generation) << 32) | slot;
  }
  friend constexpr bool operator==(ObjectId, ObjectId) = default;
};

}  // namespace host

template <>
struct std::hash<host::ObjectId> {
  std::size_t operator()(host::ObjectId id) const noexcept {
    return std::hash<std::uint64_t>{}(id.Packed());
  }
};
