#pragma once
#include <cstddef>
#include <memory>
#include <new>

namespace tarnwell {

// The kernel copies a read out of the page cache a page at a time; into a
// buffer that starts on a page boundary (and a read at a page boundary of the
// file), source and destination line up and the copy is about a sixth faster
// than into memory from operator new[], which sits 16 bytes past one.
inline constexpr std::size_t kPageSize = 4096;

struct PageBufferDelete {
  void operator()(char* p) const noexcept { ::operator delete[](p, std::align_val_t{kPageSize}); }
};
using PageBuffer = std::unique_ptr<char[], PageBufferDelete>;

// `size` bytes, not set, starting on a page boundary. Throws std::bad_alloc.
inline PageBuffer MakePageBuffer(std::size_t size) {
  return PageBuffer(static_cast<char*>(::operator new[](size, std::align_val_t{kPageSize})));
}

}  // namespace tarnwell
