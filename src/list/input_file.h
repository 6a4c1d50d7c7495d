#pragma once
#include <cstddef>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace tarnwell::list {

// A failure to open, read or write a file, with the message to show.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file name as messages begin with it ("list.txt:12: ..."): as it is when
// it holds only characters that no shell or terminal acts on, otherwise
// quoted as tarnwell-find quotes names.
std::string ShownName(std::string_view name);

// How a line ended.
enum class LineEnd { CrLf, Lf, Cr, None };

// A file opened for reading, closed with the object. Reads it in blocks, as
// lines (a line ends at CR LF, LF or CR; NUL bytes are dropped) or as raw
// bytes; only the line being read and one block are held.
class InputFile {
 public:
  // Throws FileError naming the file.
  explicit InputFile(const std::string& path);

  // The first bytes of the file (up to `limit`), without moving on.
  std::string Peek(std::size_t limit);
  // The next line without its end; false at the end of the file.
  bool NextLine(std::string& line, LineEnd& end);
  // Reads exactly `out.size()` bytes or as many as are left; gives the count.
  std::size_t Read(std::span<unsigned char> out);
  std::uintmax_t size() const { return size_; }
  const std::string& path() const { return path_; }

 private:
  bool Fill();
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, Closer> file_;
  std::string path_;
  std::uintmax_t size_ = 0;
  std::string buffer_;
  std::size_t at_ = 0;
  bool ended_ = false;
};

// Where the lines go: standard output or a file created or emptied, closed
// with the object. Lines end with CR LF.
class OutputFile {
 public:
  // Standard output when `path` is empty. Throws FileError.
  explicit OutputFile(const std::string& path);
  void WriteLine(std::string_view line);
  // Flushes and closes; throws FileError when anything could not be written.
  void Close();

 private:
  struct Closer {
    void operator()(std::FILE* file) const {
      if (file != stdout) std::fclose(file);
    }
  };
  std::unique_ptr<std::FILE, Closer> file_;
  std::string shown_;
  std::string pending_;
};

}  // namespace tarnwell::list
