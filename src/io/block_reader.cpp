#include "io/block_reader.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "core/run_error.h"
#include "io/thread_signal_mask.h"

namespace tarnwell {

BlockReader::BlockReader(int fd, std::string name, std::size_t blockSize, unsigned threads, std::size_t spareSlots,
                         Prepare prepare)
    : fd_(fd), name_(std::move(name)), blockSize_(blockSize > 0 ? blockSize : 1), prepare_(std::move(prepare)) {
  struct stat info {};
  const off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode) || at < 0) {
    throw std::logic_error("BlockReader reads regular files only");
  }
  start_ = at;
  fileSize_ = info.st_size;
  // Maps start on page boundaries.
  const long page = ::sysconf(_SC_PAGESIZE);
  mapped_ = page > 0 && at % page == 0 && blockSize_ % static_cast<std::size_t>(page) == 0;
  const unsigned readers = threads > 0 ? threads : 1;
  slots_.resize(SlotCount(blockSize_, readers, spareSlots));
  if (!mapped_) {
    for (Slot& slot : slots_) slot.buffer = std::make_unique_for_overwrite<char[]>(blockSize_);
  }
  // Signals go to the thread that made the reader, never to a reading
  // thread, so that they still end that thread's waits (a write to a full
  // pipe, a key).
  const KeepSignalsFromNewThreads quiet;
  try {
    threads_.reserve(readers);
    for (unsigned i = 0; i < readers; ++i) threads_.emplace_back([this] { Work(); });
  } catch (...) {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    workerWake_.notify_all();
    throw;
  }
}

std::size_t BlockReader::SlotCount(std::size_t blockSize, unsigned threads, std::size_t spareSlots) {
  // Small blocks get more slots, so that their threads stay well ahead of the
  // views rather than waking for every block.
  const std::size_t least = std::size_t{std::max(threads, 1u)} + std::max<std::size_t>(spareSlots, 1);
  const std::size_t room = (std::size_t{2} << 20) / std::max<std::size_t>(blockSize, 1);
  return std::clamp<std::size_t>(room, least, std::max<std::size_t>(64, least));
}

BlockReader::~BlockReader() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  workerWake_.notify_all();
  threads_.clear();  // joins
  for (Slot& slot : slots_) Unmap(slot);
}

void BlockReader::Unmap(Slot& slot) noexcept {
  slot.guard.Stop();
  if (slot.map != nullptr) ::munmap(slot.map, slot.mapLength);
  slot.map = nullptr;
  slot.mapLength = 0;
}

char* BlockReader::Buffer(Slot& slot) {
  if (!slot.buffer) slot.buffer = std::make_unique_for_overwrite<char[]>(blockSize_);
  return slot.buffer.get();
}

std::size_t BlockReader::ReadInto(Slot& slot, std::size_t index) {
  char* data = Buffer(slot);
  slot.data = data;
  // A regular file gives a short read only at its end.
  const auto offset = static_cast<off_t>(start_) + static_cast<off_t>(index * blockSize_);
  std::size_t got = 0;
  while (got < blockSize_) {
    const ssize_t n = ::pread(fd_, data + got, blockSize_ - got, offset + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseFileError(FileOperation::Read, errno, name_);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  slot.size = DropNuls(data, got);
  return got;
}

std::size_t BlockReader::MapInto(Slot& slot, std::size_t index) {
  // Offsets in the file; the map must not reach past its end.
  const std::int64_t offset = start_ + static_cast<std::int64_t>(index * blockSize_);
  if (offset >= fileSize_) return 0;
  const auto length = static_cast<std::size_t>(std::min<std::int64_t>(fileSize_ - offset, static_cast<std::int64_t>(blockSize_)));
  // Populated here, on the reading thread, so that the scan never waits for a page.
  void* map = ::mmap(nullptr, length, PROT_READ, MAP_SHARED | MAP_POPULATE, fd_, static_cast<off_t>(offset));
  if (map == MAP_FAILED) return ReadInto(slot, index);
  slot.map = map;
  slot.mapLength = length;
  if (!slot.guard.Watch(map, length, &shrunk_)) {
    Unmap(slot);
    return ReadInto(slot, index);
  }
  slot.data = static_cast<const char*>(map);
  slot.size = length;
  return length;
}

// Where the block's whole lines lie, and what their line ends are.
void BlockReader::FindLines(Slot& slot) {
  slot.lineEnd = false;
  slot.headEnd = slot.linesEnd = 0;
  slot.tally = {};
  slot.noCarriageReturn = false;
  // The first line end whose kind is known (a CR as the last byte may be the
  // start of a CR LF) ends the line that began in an earlier block.
  const char* data = slot.data;
  const char* end = data + slot.size;
  const char* first = FindLineEnd(data, end);
  if (first == end || (*first == '\r' && first + 1 == end)) return;
  slot.lineEnd = true;
  slot.headEnd = static_cast<std::size_t>(first - data) + LineEndLength(first, end);
  const char* last = FindLastLineEnd(data, end);
  if (*last == '\r' && last + 1 == end) last = FindLastLineEnd(data, last);
  slot.linesEnd = std::max(slot.headEnd, static_cast<std::size_t>(last + 1 - data));
  slot.tally = TallyLineEnds(data + slot.headEnd, data + slot.linesEnd);
  slot.noCarriageReturn = !slot.tally.allCrLf && NoCarriageReturn(data + slot.headEnd, data + slot.linesEnd);
}

// A mapped block whose tally saw a NUL byte among its lines, or that has one
// before or after them. (The tally looks for them in the same pass, which
// spares the block a pass of its own.)
bool BlockReader::HoldsNul(const Slot& slot) {
  const auto has = [](const char* p, std::size_t n) { return n > 0 && std::memchr(p, '\0', n) != nullptr; };
  return slot.tally.holdsNul || has(slot.data, slot.headEnd) ||
         has(slot.data + slot.linesEnd, slot.size - slot.linesEnd);
}

void BlockReader::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++waitingWorkers_;
    workerWake_.wait(lock, [&] { return stop_ || nextIndex_ > endIndex_ || nextIndex_ < current_ + slots_.size(); });
    --waitingWorkers_;
    if (stop_ || nextIndex_ > endIndex_) return;
    const std::size_t index = nextIndex_++;
    Slot& slot = slots_[index % slots_.size()];
    lock.unlock();
    Read(slot, index);
    lock.lock();
    slot.index = index;
    slot.ready = true;
    const bool last = (slot.end || slot.error) && index < endIndex_;
    if (last) endIndex_ = index;
    lock.unlock();
    if (last) workerWake_.notify_all();
    viewWake_.notify_one();
    lock.lock();
  }
}

void BlockReader::Read(Slot& slot, std::size_t index) {
  Unmap(slot);
  slot.data = slot.buffer.get();
  slot.size = 0;
  slot.end = false;
  slot.error = nullptr;
  try {
    // Bytes read, before the NUL bytes are taken out.
    slot.end = (mapped_ ? MapInto(slot, index) : ReadInto(slot, index)) == 0;
  } catch (...) {
    slot.error = std::current_exception();
    slot.size = 0;
  }
  FindLines(slot);
  if (slot.map != nullptr && HoldsNul(slot)) {
    // NUL bytes are taken out of a copy.
    char* copy = Buffer(slot);
    std::memcpy(copy, slot.data, slot.size);
    slot.data = copy;
    Unmap(slot);
    slot.size = DropNuls(copy, slot.size);
    FindLines(slot);
  }
  prepare_(index, static_cast<std::size_t>(&slot - slots_.data()),
           std::string_view(slot.data + slot.headEnd, slot.linesEnd - slot.headEnd), slot.tally,
           slot.noCarriageReturn);
}

BlockReader::Slot& BlockReader::WaitFor(std::size_t index) {
  Slot& slot = slots_[index % slots_.size()];
  std::unique_lock lock(mutex_);
  viewWake_.wait(lock, [&] { return slot.ready && slot.index == index; });
  return slot;
}

void BlockReader::Release() {
  bool waiting;
  {
    const std::lock_guard lock(mutex_);
    slots_[current_ % slots_.size()].ready = false;
    ++current_;
    waiting = waitingWorkers_ > 0;
  }
  // One slot came free: one thread can use it.
  if (waiting) workerWake_.notify_one();
}

void BlockReader::PiecedView(View& view) {
  view.text = carry_;
  view.tally = TallyLineEnds(carry_.data(), carry_.data() + carry_.size());
  view.noCarriageReturn = false;
  view.slot = kNoSlot;
}

void BlockReader::RaiseIfShrunk() {
  // What was read of the lost pages were zero bytes: a read failure.
  if (shrunk_.load()) {
    finished_ = true;
    throw RunError(kDeviceIoError, name_ + ": the file got shorter while it was read");
  }
}

bool BlockReader::Next(View& view) {
  while (!finished_) {
    RaiseIfShrunk();
    Slot& slot = WaitFor(current_);
    switch (phase_) {
      case Phase::Head:
        if (slot.error) {
          finished_ = true;
          std::rethrow_exception(slot.error);
        }
        if (slot.end) {
          RaiseIfShrunk();
          // The last line may lack a line end; a CR at its end is one.
          finished_ = true;
          if (carry_.empty()) return false;
          PiecedView(view);
          return true;
        }
        if (!slot.lineEnd) {
          // The middle of a line longer than a block.
          carry_.append(slot.data, slot.size);
          Release();
          continue;
        }
        carry_.append(slot.data, slot.headEnd);
        phase_ = Phase::Lines;
        PiecedView(view);
        return true;
      case Phase::Lines:
        carry_.assign(slot.data + slot.linesEnd, slot.size - slot.linesEnd);
        phase_ = Phase::Release;
        if (slot.linesEnd == slot.headEnd) continue;
        view.text = std::string_view(slot.data + slot.headEnd, slot.linesEnd - slot.headEnd);
        view.tally = slot.tally;
        view.noCarriageReturn = slot.noCarriageReturn;
        view.slot = static_cast<std::size_t>(&slot - slots_.data());
        return true;
      case Phase::Release:
        Release();
        phase_ = Phase::Head;
        continue;
    }
  }
  return false;
}

}  // namespace tarnwell
