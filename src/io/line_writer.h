#pragma once
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "io/unique_fd.h"

namespace tarnwell {

// Writes a text file line by line through a buffer. Each line is its text
// followed by the writer's line end. The buffer only ever holds whole lines, so
// whatever ends the writer (Close, an error unwinding the stack) leaves whole
// lines in the file. A writer whose file is a terminal writes each byte of
// a line as the glyph it stands for (line ends as they are), so that no data
// byte reaches a terminal raw.
class LineWriter {
 public:
  enum class Mode {
    Replace,  // created when missing, emptied when present
    Append,   // created when missing, written after the existing content
  };
  enum class LineEnd {
    CrLf,  // the program's files
    Lf,    // standard output of a tool used in a pipeline
  };

  // Opens `path`; throws RunError with the number that fits the failure.
  static LineWriter Open(const std::string& path, Mode mode, LineEnd lineEnd = LineEnd::CrLf);
  // Writes to a descriptor that stays open after Close (standard output):
  // the writer works on a duplicate of it.
  static LineWriter Wrap(int fd, std::string name, LineEnd lineEnd = LineEnd::CrLf);

  LineWriter(LineWriter&&) noexcept = default;
  LineWriter& operator=(LineWriter&&) = delete;
  // Flushes what is buffered and closes, without throwing; failures are lost.
  // Call Close to hear about them.
  ~LineWriter();

  // Pieces shorter than this on average cost the kernel more to gather one by
  // one than they cost to copy into a buffer: WriteLinesGathered copies them.
  // (Measured on 500 MB: 290-byte pieces went out about 20 % faster copied,
  // 770-byte and longer ones about 10 % faster gathered.)
  static constexpr std::size_t kGatherAtLeast = 512;

  // Writes `text` and the line end. Throws RunError (61 disk full, 57 ...).
  void WriteLine(std::string_view text);
  // Writes bytes that already are whole lines, each ended by this writer's
  // line end: the bulk path of the list scan.
  void WriteLines(std::string_view lines);
  // The same for pieces that lie apart, in their order: what is buffered goes
  // first, then the pieces straight from where they are in one system call
  // (small ones are buffered instead).
  void WriteLinesGathered(std::span<const std::string_view> pieces);
  // Hands the buffered lines to the system.
  void Flush();
  // Flushes and closes; throws RunError on any failure. Nothing is written
  // afterwards.
  void Close();

  LineEnd lineEnd() const { return lineEnd_; }
  std::string_view lineEndText() const { return lineEnd_ == LineEnd::CrLf ? "\r\n" : "\n"; }
  // How messages name the file: the path quoted (ShellQuoted) when Open made
  // it, else the name given to Wrap.
  const std::string& name() const { return name_; }
  bool isOpen() const { return fd_.valid(); }
  bool toTerminal() const { return toTerminal_; }

 private:
  LineWriter(UniqueFd fd, std::string name, LineEnd lineEnd);
  void Append(std::string_view bytes);
  void WriteOut(const char* p, std::size_t n);
  [[noreturn]] void Fail(int err);

  std::string name_;
  UniqueFd fd_;
  bool failed_ = false;
  bool toTerminal_ = false;
  LineEnd lineEnd_ = LineEnd::CrLf;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

}  // namespace tarnwell
