#pragma once
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace tarnwell::test {

// A fresh directory under the system's temporary directory, removed with
// everything in it at the end of the test. While it lives it is also the
// current directory, since typed names resolve from there; the previous one
// comes back afterwards.
class TempTree {
 public:
  TempTree() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarnwell-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("mkdtemp " + pattern + ": " + std::strerror(errno));
    }
    root_ = pattern;
    std::filesystem::current_path(root_);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;
  ~TempTree() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    // A test may have taken away the rights on a directory; give them back
    // so that everything below it can go.
    namespace fs = std::filesystem;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (auto it =
             fs::recursive_directory_iterator(root_, fs::directory_options::skip_permission_denied, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
      if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
      }
    }
    fs::remove_all(root_, ignored);
  }

  const std::filesystem::path& root() const { return root_; }
  // The full name of `relative` in the tree.
  std::string Path(const std::string& relative) const { return (root_ / relative).string(); }

  // Writes `bytes` to the file at `relative` (binary, exactly these bytes),
  // making its directories first.
  void File(const std::string& relative, std::string_view bytes = "x") const {
    const auto path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
  }
  void Dir(const std::string& relative) const { std::filesystem::create_directories(root_ / relative); }
  // A symbolic link at `relative` whose target text is `target`, as given.
  void Link(const std::string& target, const std::string& relative) const {
    std::filesystem::create_symlink(target, root_ / relative);
  }
  void HardLink(const std::string& existing, const std::string& relative) const {
    std::filesystem::create_hard_link(root_ / existing, root_ / relative);
  }
  // The bytes of the file at `relative` (a name from the root when absolute);
  // empty when it cannot be read.
  std::string Read(const std::string& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path root_;
};

}  // namespace tarnwell::test
