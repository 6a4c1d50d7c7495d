// Every test binary runs sealed from the print settings of the machine and of
// the user who runs it: a home of its own (no ~/.cups/lpoptions or
// client.conf) and a spooler configuration directory of its own (no
// lpoptions or client.conf of the system's), no LPDEST, PRINTER or
// CUPS_SERVER. It is done while the binary starts, before any test or thread
// runs, because the spooler's client library reads these once per thread;
// every child a test starts inherits it. A test that prints points the
// library at its private scheduler (print_scheduler.h).
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace tarnwell::test {
namespace {

namespace fs = std::filesystem;

class SealedPrintSettings {
 public:
  SealedPrintSettings() {
    std::string pattern = (fs::temp_directory_path() / "tarnwell-sealed-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    fs::create_directory(root_ / "home");
    fs::create_directory(root_ / "cups");
    ::setenv("HOME", (root_ / "home").c_str(), 1);
    ::setenv("CUPS_SERVERROOT", (root_ / "cups").c_str(), 1);
    for (const char* name : {"CUPS_SERVER", "LPDEST", "PRINTER"}) ::unsetenv(name);
  }
  ~SealedPrintSettings() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  SealedPrintSettings(const SealedPrintSettings&) = delete;
  SealedPrintSettings& operator=(const SealedPrintSettings&) = delete;

 private:
  fs::path root_;
};

const SealedPrintSettings kSealed;

}  // namespace
}  // namespace tarnwell::test
