#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "io/line_ends.h"
#include "io/page_buffer.h"

namespace tarnwell {

// What is known of a run of whole lines before it is scanned.
struct LineFacts {
  bool known = false;  // the tally was taken; false: nothing below holds
  LineEndTally tally;
  bool noCarriageReturn = false;  // no CR in the run; false also when not known
};

// Reads a regular file ahead of its scan, on threads of its own, and hands the
// text back in file order as views of whole lines. Each thread has a few
// buffers of its own, which it reuses: whenever one is free, the thread takes
// the next block of the file that no thread has taken and reads (pread) it
// there, so that a thread that gets less of its core reads fewer blocks
// rather than the others waiting for it. A buffer goes to the views when it
// is read and comes back when they are done with it. The threads share that
// hand-off (each buffer's state and the table of where each block is) and
// the counter of the next block to take. Every wait sleeps until the word it
// waits on changes (io/futex_wait.h): a paused scan's threads do not wake
// until its buffers come back. Each thread takes the NUL bytes out of its block and may
// judge the block's whole lines through `prepare`, so that the thread that
// asks for the views does little besides writing.
//
// The file is read up to the size it had when the reader was made; a file
// that gets shorter in the meantime is a read failure of the list when the
// views reach the missing bytes, and nothing of a line cut by it is given.
//
// Line ends are those of LineReader: CR LF, CR alone or LF alone; a view is
// whole lines, each with its line end, and at the end of the file also the last
// line without one. A CR as a view's last byte is a line end of its own.
class BlockReader {
 public:
  static constexpr std::size_t kNoSlot = SIZE_MAX;

  struct Settings {
    std::size_t blockSize = std::size_t{1} << 20;
    unsigned threads = 2;
    unsigned buffersPerThread = 2;
    // Tally every block's line ends (LineFacts); otherwise only the first and
    // the last line end of a block are looked for.
    bool tallyLineEnds = false;
  };

  // Called on a reading thread with the whole lines that lie inside one block
  // (those that cross into the next block or the one before are not among
  // them). `slot` (below SlotCount) names the buffer the block occupies until
  // the views of it are done with. Must not throw.
  using Prepare = std::function<void(std::size_t slot, std::string_view lines, const LineFacts& facts)>;

  struct View {
    // Empty: `held` more bytes of a line whose end is not read yet (a line
    // longer than a block), given so that the scan can look at the keyboard.
    std::string_view text;
    LineFacts facts;
    std::size_t slot = kNoSlot;  // the block prepared as a whole; kNoSlot for lines pieced together
    std::size_t held = 0;
  };

  // Reads the regular file `fd` (kept open, not closed here) from its current
  // offset. `name` goes into the messages of read errors. Starts as many of
  // the threads as it can: threads() says how many.
  BlockReader(int fd, std::string name, const Settings& settings, Prepare prepare);
  ~BlockReader();
  BlockReader(const BlockReader&) = delete;
  BlockReader& operator=(const BlockReader&) = delete;

  // The threads started. 0: none could be, and the file must be read another way.
  unsigned threads() const { return static_cast<unsigned>(threads_.size()); }
  // The reading threads' buffers, and the one of the views' own thread, last.
  static std::size_t SlotCount(const Settings& settings) {
    return std::size_t{settings.threads} * settings.buffersPerThread + 1;
  }

  // The next view; false at the end of the file. The view stays valid until
  // the next call. A read failure throws its RunError when the views reach it.
  bool Next(View& view);

 private:
  // One buffer of one reading thread, and what that thread found in it.
  struct Block {
    enum State : int { kFree, kFull, kStopped };
    // kFree: the reading thread owns the rest of the block; kFull: the views do.
    std::atomic<int> state{kFree};
    PageBuffer data;
    std::size_t read = 0;  // bytes read from the file
    std::size_t size = 0;  // what is left of them with the NUL bytes taken out
    bool end = false;      // the file ended before this block
    bool shrunk = false;   // the file got shorter than the block should reach
    std::exception_ptr error;
    bool lineEnd = false;      // holds a line end whose kind is known
    std::size_t headEnd = 0;   // [0, headEnd): the end of a line that began earlier
    std::size_t linesEnd = 0;  // [headEnd, linesEnd): whole lines; the rest goes on in the next block
    LineFacts facts;
    // No block of the file comes after this one.
    bool last() const { return end || shrunk || error; }
  };
  enum class Phase { Head, Lines, Release };

  void Work(unsigned thread);
  bool ReadOneOfTheViews();
  // Takes the next block no thread has taken and reads it into `block`;
  // returns the block's number.
  std::size_t ReadNextBlock(Block& block, std::size_t slot);
  std::atomic<int>& PlaceOf(std::size_t index) { return placed_[index % SlotCount(settings_)]; }
  void Read(Block& block, std::size_t slot, std::size_t index);
  void FindLines(Block& block) const;
  Block& WaitFor(std::size_t index);
  void PiecedView(View& view);

  int fd_;
  std::string name_;
  Settings settings_;
  std::int64_t start_ = 0;
  std::int64_t end_ = 0;  // the file's size when the reader was made
  Prepare prepare_;
  std::unique_ptr<Block[]> blocks_;
  // The next block of the file that no thread has taken; taken with
  // acq_rel, which the rule below needs (ReadNextBlock).
  std::atomic<std::size_t> nextBlock_{0};
  // Where block k is: its buffer's slot + 1 at k % SlotCount, once it is read;
  // 0 until then. Set by the thread that read it, cleared by the views before
  // they give the buffer back. No more blocks are taken and not yet given
  // back than there are buffers, so no two of them share a place.
  std::unique_ptr<std::atomic<int>[]> placed_;

  // The views' own state.
  std::size_t current_ = 0;            // the block the views are at
  std::size_t currentSlot_ = kNoSlot;  // its buffer
  // The views' thread reads a block into a buffer of its own, rather than
  // sleep, when the next one is not read yet: false once it has no buffer or
  // its block has reached the end of the file.
  bool viewsRead_ = false;
  Phase phase_ = Phase::Head;
  bool finished_ = false;
  std::string carry_;  // lines across blocks, pieced together

  std::vector<std::jthread> threads_;
};

}  // namespace tarnwell
