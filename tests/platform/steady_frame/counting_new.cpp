/*
 * Replaces global allocation operators with malloc and free, and counts calls to new on a thread
 * while a CountingNew lives there. The flag and the counter belong to the thread, not the object.
 * A nested CountingNew therefore restarts the count, and its end stops counting for the outer one.
 */
#include "tests/platform/steady_frame/counting_new.h"

#include <cstdlib>
#include <new>

namespace {
thread_local bool counting = false;
thread_local std::uint64_t allocations = 0;
}  // namespace

CountingNew::CountingNew() {
  allocations = 0;
  counting = true;
}
CountingNew::~CountingNew() { counting = false; }
std::uint64_t CountingNew::Count() const { return allocations; }

void* operator new(std::size_t size) {
  if (counting) ++allocations;
  // malloc(0) may return null, which would look like running out of memory.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Counted once, in the operator it calls.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (counting) ++allocations;
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
