#pragma once
#include <atomic>
#include <cstddef>
#include <utility>

namespace tarnwell {

// Keeps a file that shrinks under its mapping from killing the program. The
// kernel answers a read of a mapped page past the file's new end with SIGBUS;
// for a range registered here the handler puts a page of zero bytes in the
// place of the lost one and sets the range's flag, so that the reader can
// report the change as a read failure instead. A SIGBUS anywhere else is left
// to the handler there was before (the default ends the program).
class MappedFileGuard {
 public:
  // Watches [begin, begin + length) until the guard goes, and sets `shrank`
  // when a page of it was lost. False when too many ranges are watched
  // already: the caller then reads instead of mapping.
  bool Watch(const void* begin, std::size_t length, std::atomic<bool>* shrank) noexcept;
  MappedFileGuard() = default;
  MappedFileGuard(MappedFileGuard&& other) noexcept : entry_(std::exchange(other.entry_, -1)) {}
  MappedFileGuard& operator=(MappedFileGuard&& other) noexcept {
    if (this != &other) {
      Stop();
      entry_ = std::exchange(other.entry_, -1);
    }
    return *this;
  }
  // Stops watching; call before the range is unmapped.
  ~MappedFileGuard() { Stop(); }
  void Stop() noexcept;

 private:
  int entry_ = -1;
};

}  // namespace tarnwell
