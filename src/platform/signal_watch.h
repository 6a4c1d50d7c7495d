#pragma once
#include <signal.h>

#include <array>

namespace tarnwell {

// While it lives, SIGINT, SIGTERM and SIGHUP only set a flag that the key
// loop looks at; nothing is done inside the handler. Installed before curses
// starts, so that ncurses keeps its own handlers off these signals (its
// handler ends the program without closing files, and it leaves SIGHUP
// alone). The previous dispositions come back on destruction. One watch at a
// time.
class SignalWatch {
 public:
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // SIGTERM or SIGHUP once one has come (it stays noted), else 0.
  int endRequest() const;
  // Whether SIGINT came since the last call.
  bool TakeInterrupt();

 private:
  static constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
  std::array<struct sigaction, 3> previous_{};
};

}  // namespace tarnwell
