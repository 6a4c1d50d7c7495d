#pragma once
#include <utility>

namespace tarnwell {

// Owns one open file descriptor and closes it when it goes. Every file the
// program opens is held by one of these.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) noexcept : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.fd_, -1));
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

  // Closes the descriptor held (if any) and takes `fd` instead.
  void Reset(int fd = -1) noexcept;
  // Closes now and gives close()'s errno, 0 when it succeeded. EINTR counts
  // as success: Linux has freed the descriptor by then, and delayed write
  // errors come back as EIO, not EINTR.
  int Close() noexcept;

 private:
  int fd_ = -1;
};

}  // namespace tarnwell
