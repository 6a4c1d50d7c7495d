#pragma once
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/run_error.h"
#include "io/unique_fd.h"

namespace tarnwell {

// Writes a text file line by line through a buffer. Each line is its text
// followed by the writer's line end. The buffer only ever holds whole lines, so
// whatever ends the writer (Close, an error unwinding the stack) leaves whole
// lines in the file; a write that fails part of the way (a full disk, the
// file-size limit) or that an ending signal cuts short is cut back to the
// last line end that reached a regular file, so that nothing after it, an
// appended file included, begins inside a line. A writer whose file is a terminal writes each byte of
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

  // Opens `path` (a file it creates gets `createMode`, less the umask);
  // throws RunError with the number that fits the failure.
  static LineWriter Open(const std::string& path, Mode mode, LineEnd lineEnd = LineEnd::CrLf,
                         mode_t createMode = 0666);
  // Opens `path` as Open does, except that a file to be replaced is not
  // emptied yet: StartEmpty does that. A search opens all its files this way
  // first, so that one that cannot be opened leaves every other as it was.
  static LineWriter OpenKeepingContent(const std::string& path, Mode mode, LineEnd lineEnd = LineEnd::CrLf,
                                       mode_t createMode = 0666);
  // Empties the file of a writer opened for Replace by OpenKeepingContent,
  // before anything is written (a device or a pipe has nothing to empty).
  // Throws RunError.
  void StartEmpty();
  // Writes to a descriptor that stays open after Close (standard output):
  // the writer works on a duplicate of it.
  static LineWriter Wrap(int fd, std::string name, LineEnd lineEnd = LineEnd::CrLf);
  // Takes a descriptor the caller opened (ReplacingFile's temporary file).
  static LineWriter Adopt(UniqueFd fd, std::string name, LineEnd lineEnd = LineEnd::CrLf);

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

  // Writes `text` and the line end, which reach the file in the same system
  // call at any length. Throws RunError (61 disk full, 57 ...).
  void WriteLine(std::string_view text);
  // Writes bytes that already are whole lines, each ended by this writer's
  // line end: the bulk path of the list scan.
  void WriteLines(std::string_view lines);
  // The same for pieces that lie apart, in their order: what is buffered goes
  // first, then the pieces straight from where they are in one system call
  // (small ones are buffered instead).
  void WriteLinesGathered(std::span<const std::string_view> pieces);
  // One piece of a styled line: its text, written as WriteLine writes text
  // (as glyphs on a terminal), and the style it is shown in: a terminal's
  // select-graphic-rendition sequence, made by the program and written as it
  // is, the style reset after the piece; empty for none.
  struct StyledPiece {
    std::string_view text;
    std::string_view style;
  };
  // Writes the pieces as one line, then the line end; an empty piece is
  // left out, style and all.
  void WriteStyledLine(std::span<const StyledPiece> pieces);
  // Hands the buffered lines to the system.
  void Flush();
  // Flushes and waits until the file's data is on the medium; throws RunError.
  void Sync();
  // Flushes and closes; throws RunError on any failure. Nothing is written
  // afterwards.
  void Close();

  LineEnd lineEnd() const { return lineEnd_; }
  std::string_view lineEndText() const { return lineEnd_ == LineEnd::CrLf ? "\r\n" : "\n"; }
  // How messages name the file: the path quoted (ShellQuoted) when Open made
  // it, else the name given to Wrap.
  const std::string& name() const { return name_; }
  bool isOpen() const { return fd_.valid(); }
  int descriptor() const { return fd_.get(); }
  bool toTerminal() const { return toTerminal_; }

 private:
  LineWriter(UniqueFd fd, std::string name, LineEnd lineEnd);
  void Append(std::string_view bytes);
  void WriteOut(const char* p, std::size_t n);
  void WriteAsIs(std::string_view bytes);
  void NoteWritten(std::string_view bytes);
  void CutBackToLastLineEnd() noexcept;
  [[noreturn]] void Fail(int err);

  std::string name_;
  UniqueFd fd_;
  bool failed_ = false;
  bool toTerminal_ = false;
  bool emptyOnStart_ = false;
  LineEnd lineEnd_ = LineEnd::CrLf;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  // Bytes that reached the file after the last line end that did.
  std::size_t sinceLineEnd_ = 0;
};

// A write that failed because the reader of a pipe went away (EPIPE): error
// 57 as any device failure, except to a filter, which ends quietly then.
class ReaderGone : public RunError {
 public:
  using RunError::RunError;
};

}  // namespace tarnwell
