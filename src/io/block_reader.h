#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "io/line_ends.h"
#include "io/mapped_file_guard.h"

namespace tarnwell {

// Reads a list in a regular file ahead of its scan, on threads of its own,
// into a small ring of fixed blocks, and hands the text back in file order as
// views of whole lines. The threads map a block each at its own offset (the
// page cache is then read where it lies, without a copy; only a block that
// holds NUL bytes is copied, and blocks that cannot be mapped are read). The
// file is read up to the size it had when the reader was made. Pipes and
// terminals, whose reads wait, are LineReader's alone. Each thread takes the
// NUL bytes out of its block and tallies its line ends, and may do more work on
// the block's whole lines through `prepare`, so that the thread that asks for
// the views does little besides writing. Memory stays at the ring's size plus
// the longest line.
//
// Line ends are those of LineReader: CR LF, CR alone or LF alone; a view is
// whole lines, each with its line end, and at the end of the file also the last
// line without one. A CR as a view's last byte is a line end of its own.
class BlockReader {
 public:
  static constexpr std::size_t kNoSlot = SIZE_MAX;

  // Called on a reading thread with the whole lines that lie inside one block
  // (those that cross into the next block or the one before are not among
  // them), once for every block in any order, also for the end of the file
  // (empty lines then). `slot` names the ring place the block occupies until
  // the views of it are done with. `tally` is that of `lines`; with
  // `noCarriageReturn`, `lines` holds no CR (false also when not known). Must
  // not throw.
  using Prepare = std::function<void(std::size_t index, std::size_t slot, std::string_view lines,
                                     const LineEndTally& tally, bool noCarriageReturn)>;

  struct View {
    std::string_view text;
    LineEndTally tally;                 // of text
    bool noCarriageReturn = false;      // text holds no CR; false also when not known
    std::size_t slot = kNoSlot;         // the block prepared as a whole; kNoSlot for lines pieced together
  };

  // Reads the regular file `fd` (kept open, not closed here) from its current
  // offset. `name` goes into the messages of read errors. The ring has
  // `spareSlots` (at least one) more places than there are threads: two keep
  // every thread busy while the views use one; one is enough where the views
  // are the slower side.
  BlockReader(int fd, std::string name, std::size_t blockSize, unsigned threads, std::size_t spareSlots,
              Prepare prepare);
  ~BlockReader();
  BlockReader(const BlockReader&) = delete;
  BlockReader& operator=(const BlockReader&) = delete;

  // The next view; false at the end of the file. The view stays valid until
  // the next call. A read failure throws its RunError when the views reach it.
  bool Next(View& view);

  // The ring places of a reader with these settings, at most: slots passed
  // to `prepare` are below it.
  static std::size_t SlotCount(std::size_t blockSize, unsigned threads, std::size_t spareSlots);

 private:
  struct Slot {
    std::unique_ptr<char[]> buffer;  // for a block that is read, or mapped and had NUL bytes
    void* map = nullptr;             // the mapped block, when it is mapped
    std::size_t mapLength = 0;
    MappedFileGuard guard;           // of the map: a file that shrinks must not end the program
    const char* data = nullptr;      // the block's text: in the map or in the buffer
    std::size_t size = 0;            // NUL bytes already taken out
    std::size_t index = 0;        // the block it holds, when ready
    bool ready = false;
    bool end = false;             // the file ended before this block
    std::exception_ptr error;
    bool lineEnd = false;         // holds a line end whose kind is known
    std::size_t headEnd = 0;      // [0, headEnd): the end of a line that began earlier
    std::size_t linesEnd = 0;     // [headEnd, linesEnd): whole lines; the rest goes on in the next block
    LineEndTally tally;
    bool noCarriageReturn = false;
  };
  enum class Phase { Head, Lines, Release };

  void Work();
  void Read(Slot& slot, std::size_t index);
  std::size_t ReadInto(Slot& slot, std::size_t index);
  std::size_t MapInto(Slot& slot, std::size_t index);
  static void FindLines(Slot& slot);
  static bool HoldsNul(const Slot& slot);
  char* Buffer(Slot& slot);
  static void Unmap(Slot& slot) noexcept;
  Slot& WaitFor(std::size_t index);
  void Release();
  void PiecedView(View& view);
  void RaiseIfShrunk();

  int fd_;
  std::string name_;
  std::size_t blockSize_;
  bool mapped_ = false;  // blocks mapped rather than read
  std::int64_t start_ = 0;
  std::int64_t fileSize_ = 0;
  Prepare prepare_;
  std::vector<Slot> slots_;
  std::atomic<bool> shrunk_{false};  // a mapped page was lost: the file got shorter

  std::mutex mutex_;
  std::condition_variable workerWake_;
  std::condition_variable viewWake_;
  std::size_t nextIndex_ = 0;      // the next block a thread takes
  std::size_t current_ = 0;        // the block the views are at
  std::size_t endIndex_ = SIZE_MAX;  // the first block at the end of the file or with an error
  bool stop_ = false;
  unsigned waitingWorkers_ = 0;

  Phase phase_ = Phase::Head;
  bool finished_ = false;
  std::string carry_;  // lines across blocks, pieced together

  std::vector<std::jthread> threads_;
};

}  // namespace tarnwell
