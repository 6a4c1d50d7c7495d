#pragma once
// A user's telnet session with the sandbox BBS, as a terminal program would
// have it: lines typed with CR, everything the BBS sends kept byte for byte
// (the telnet option bytes taken out).
#include <chrono>
#include <string>
#include <string_view>

#include "io/unique_fd.h"

namespace tarnwell::bbs::test {

class TelnetSession {
 public:
  // Connects to 127.0.0.1:`port`; throws std::runtime_error when it cannot.
  explicit TelnetSession(int port);

  // Sends `line` and a CR.
  void Type(std::string_view line);
  // Reads until what came since the last call holds `marker`, and gives all
  // of it (the marker included); throws std::runtime_error naming the marker
  // and what came when it does not come within `wait`.
  std::string ReadUntil(std::string_view marker, std::chrono::seconds wait = std::chrono::seconds(20));
  // As ReadUntil, for whichever of two markers comes first; `which` says.
  std::string ReadUntilEither(std::string_view first, std::string_view second, bool& sawFirst,
                              std::chrono::seconds wait = std::chrono::seconds(20));

 private:
  void Receive(std::chrono::steady_clock::time_point deadline);
  UniqueFd socket_;
  std::string pending_;  // received, not yet given out
  std::string held_;     // the start of a telnet command cut by the last read
};

}  // namespace tarnwell::bbs::test
