#include "io/block_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <stdexcept>
#include <system_error>

#include "core/run_error.h"
#include "io/futex_wait.h"
#include "io/keep_signals_from_new_threads.h"

namespace tarnwell {

BlockReader::BlockReader(int fd, std::string name, const Settings& settings, Prepare prepare)
    : fd_(fd), name_(std::move(name)), settings_(settings), prepare_(std::move(prepare)) {
  settings_.blockSize = std::max<std::size_t>(settings_.blockSize, 1);
  settings_.threads = std::max(settings_.threads, 1u);
  settings_.buffersPerThread = std::max(settings_.buffersPerThread, 1u);
  struct stat info {};
  const off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode) || at < 0) {
    throw std::logic_error("BlockReader reads regular files only");
  }
  start_ = at;
  end_ = std::max<std::int64_t>(info.st_size, at);
  blocks_ = std::make_unique<Block[]>(SlotCount(settings_));
  placed_ = std::make_unique<std::atomic<int>[]>(SlotCount(settings_));
  try {
    blocks_[SlotCount(settings_) - 1].data = MakePageBuffer(settings_.blockSize);
    viewsRead_ = true;
  } catch (const std::bad_alloc&) {
  }
  // Signals go to the thread that made the reader, never to a reading
  // thread, so that they still end that thread's waits (a write to a full
  // pipe, a key).
  const KeepSignalsFromNewThreads quiet;
  threads_.reserve(settings_.threads);
  // As many threads as memory and the system allow; the blocks are shared
  // out among those that start.
  for (unsigned t = 0; t < settings_.threads; ++t) {
    try {
      for (unsigned b = 0; b < settings_.buffersPerThread; ++b) {
        blocks_[t * settings_.buffersPerThread + b].data = MakePageBuffer(settings_.blockSize);
      }
      threads_.emplace_back([this, t] { Work(t); });
    } catch (const std::bad_alloc&) {
      break;
    } catch (const std::system_error&) {
      break;
    }
  }
}

BlockReader::~BlockReader() {
  for (std::size_t slot = 0; slot < SlotCount(settings_); ++slot) {
    blocks_[slot].state.store(Block::kStopped, std::memory_order_release);
    WakeWaiters(blocks_[slot].state);
  }
  threads_.clear();  // joins
}

void BlockReader::Work(unsigned thread) {
  for (std::size_t round = 0;; ++round) {
    // The buffer whose block was taken longest ago, which the views give
    // back first.
    const std::size_t slot = thread * settings_.buffersPerThread + round % settings_.buffersPerThread;
    Block& block = blocks_[slot];
    int state;
    while ((state = block.state.load(std::memory_order_acquire)) == Block::kFull)
      WaitWhileEqual(block.state, Block::kFull);
    if (state == Block::kStopped) return;
    const std::size_t index = ReadNextBlock(block, slot);
    int free = Block::kFree;
    if (!block.state.compare_exchange_strong(free, Block::kFull, std::memory_order_acq_rel)) return;
    std::atomic<int>& place = PlaceOf(index);
    place.store(static_cast<int>(slot) + 1, std::memory_order_release);
    WakeWaiters(place);
    if (block.last()) return;
  }
}

std::size_t BlockReader::ReadNextBlock(Block& block, std::size_t slot) {
  // acq_rel: the counter orders the takes. A thread that takes block k + n
  // (n buffers in all) has seen every take before it, and so the give-back
  // of the buffer that held block k, whose place it is about to fill.
  const std::size_t index = nextBlock_.fetch_add(1, std::memory_order_acq_rel);
  Read(block, slot, index);
  return index;
}

void BlockReader::Read(Block& block, std::size_t slot, std::size_t index) {
  block.read = block.size = 0;
  block.end = block.shrunk = block.lineEnd = false;
  block.error = nullptr;
  block.headEnd = block.linesEnd = 0;
  block.facts = {};
  const std::int64_t offset = start_ + static_cast<std::int64_t>(index * settings_.blockSize);
  if (offset >= end_) {
    block.end = true;
    return;
  }
  const auto want = static_cast<std::size_t>(
      std::min<std::int64_t>(end_ - offset, static_cast<std::int64_t>(settings_.blockSize)));
  char* data = block.data.get();
  std::size_t got = 0;
  while (got < want) {
    const ssize_t n =
        ::pread(fd_, data + got, want - got, static_cast<off_t>(offset) + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      try {
        RaiseFileError(FileOperation::Read, errno, name_);
      } catch (...) {
        block.error = std::current_exception();
      }
      return;
    }
    if (n == 0) {
      block.shrunk = true;
      return;
    }
    got += static_cast<std::size_t>(n);
  }
  block.read = got;
  block.size = DropNuls(data, got);
  FindLines(block);
  prepare_(slot, std::string_view(data + block.headEnd, block.linesEnd - block.headEnd), block.facts);
}

// Where the block's whole lines lie, and, when asked for, what their line ends are.
void BlockReader::FindLines(Block& block) const {
  // The first line end whose kind is known (a CR as the last byte may be the
  // start of a CR LF) ends the line that began in an earlier block.
  const char* data = block.data.get();
  const char* end = data + block.size;
  const char* first = FindLineEnd(data, end);
  if (first == end || (*first == '\r' && first + 1 == end)) return;
  block.lineEnd = true;
  block.headEnd = static_cast<std::size_t>(first - data) + LineEndLength(first, end);
  const char* last = FindLastLineEnd(data, end);
  if (*last == '\r' && last + 1 == end) last = FindLastLineEnd(data, last);
  block.linesEnd = std::max(block.headEnd, static_cast<std::size_t>(last + 1 - data));
  if (!settings_.tallyLineEnds) return;
  block.facts.known = true;
  block.facts.tally = TallyLineEnds(data + block.headEnd, data + block.linesEnd);
  block.facts.noCarriageReturn =
      !block.facts.tally.allCrLf && NoCarriageReturn(data + block.headEnd, data + block.linesEnd);
}

// Reads the next block no thread has taken into the views' own buffer when
// that is free; false when it is not.
// The views' thread then does a reader's work where it would sleep, and the
// reading threads need not wake it so often.
bool BlockReader::ReadOneOfTheViews() {
  if (!viewsRead_) return false;
  const std::size_t slot = SlotCount(settings_) - 1;
  Block& block = blocks_[slot];
  if (block.state.load(std::memory_order_acquire) != Block::kFree) return false;
  const std::size_t index = ReadNextBlock(block, slot);
  block.state.store(Block::kFull, std::memory_order_relaxed);
  PlaceOf(index).store(static_cast<int>(slot) + 1, std::memory_order_relaxed);
  if (block.last()) viewsRead_ = false;
  return true;
}

BlockReader::Block& BlockReader::WaitFor(std::size_t index) {
  const std::atomic<int>& place = PlaceOf(index);
  int placed;
  while ((placed = place.load(std::memory_order_acquire)) == 0) {
    if (!ReadOneOfTheViews()) WaitWhileEqual(place, 0);
  }
  currentSlot_ = static_cast<std::size_t>(placed - 1);
  return blocks_[currentSlot_];
}

void BlockReader::PiecedView(View& view) {
  view.text = carry_;
  view.facts = {};
  if (settings_.tallyLineEnds) {
    view.facts.known = true;
    view.facts.tally = TallyLineEnds(carry_.data(), carry_.data() + carry_.size());
  }
  view.slot = kNoSlot;
  view.held = 0;
}

bool BlockReader::Next(View& view) {
  while (!finished_) {
    Block& block = WaitFor(current_);
    switch (phase_) {
      case Phase::Head:
        if (block.error) {
          finished_ = true;
          std::rethrow_exception(block.error);
        }
        if (block.shrunk) {
          // The line that was being pieced together is cut: none of it goes out.
          finished_ = true;
          throw RunError(kDeviceIoError, name_ + ": the file got shorter while it was read");
        }
        if (block.end) {
          // The last line may lack a line end; a CR at its end is one.
          finished_ = true;
          if (carry_.empty()) return false;
          PiecedView(view);
          return true;
        }
        if (!block.lineEnd) {
          // The middle of a line longer than a block.
          carry_.append(block.data.get(), block.size);
          phase_ = Phase::Release;
          view = {};
          view.held = block.read;
          return true;
        }
        carry_.append(block.data.get(), block.headEnd);
        phase_ = Phase::Lines;
        PiecedView(view);
        return true;
      case Phase::Lines:
        carry_.assign(block.data.get() + block.linesEnd, block.size - block.linesEnd);
        phase_ = Phase::Release;
        if (block.linesEnd == block.headEnd) continue;
        view.text = std::string_view(block.data.get() + block.headEnd, block.linesEnd - block.headEnd);
        view.facts = block.facts;
        view.slot = currentSlot_;
        view.held = 0;
        return true;
      case Phase::Release:
        // The place first: the buffer's next block may be the one that
        // comes to this place.
        PlaceOf(current_).store(0, std::memory_order_relaxed);
        block.state.store(Block::kFree, std::memory_order_release);
        WakeWaiters(block.state);
        ++current_;
        phase_ = Phase::Head;
        continue;
    }
  }
  return false;
}

}  // namespace tarnwell
