/*
 * Drives one TCP connection to a BBS on the loopback address, sending typed lines and cutting the
 * replies at markers. Type writes to the socket. ReadUntil and ReadUntilEither search pending_ and
 * call Receive for more until a marker or the deadline comes. Receive passes each chunk through
 * DataBytes, which strips telnet commands and carries a cut one over in held_. Telnet options are
 * dropped, not answered.
 */
#include "bbs/telnet_session.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace tarnwell::bbs::test {
namespace {

constexpr unsigned char kIac = 255;

// The data bytes of what came, telnet commands (IAC ...) left out; an IAC
// sequence cut at the end of `bytes` is kept in `held` for the next read.
std::string DataBytes(std::string& held, std::string_view bytes) {
  // A command may be split between reads: if one read ends in 255 253, both bytes wait in `held`,
  // and a next read starting with 1 completes 255 253 1, which is dropped whole.
  std::string all = held + std::string(bytes);
  held.clear();
  std::string data;
  for (std::size_t i = 0; i < all.size(); ++i) {
    // Where char is signed, byte 255 is negative and would not equal kIac without this cast.
    const auto c = static_cast<unsigned char>(all[i]);
    if (c != kIac) {
      data += all[i];
      continue;
    }
    if (i + 1 >= all.size()) {
      held = all.substr(i);
      break;
    }
    const auto command = static_cast<unsigned char>(all[i + 1]);
    // A doubled IAC stands for one data byte of 255, so one is kept and the other skipped.
    if (command == kIac) {
      data += all[i];
      ++i;
    } else if (command >= 251 && command <= 254) {  // WILL, WONT, DO, DONT and an option
      if (i + 2 >= all.size()) {
        held = all.substr(i);
        break;
      }
      i += 2;
    } else {
      ++i;
    }
  }
  return data;
}

}  // namespace

TelnetSession::TelnetSession(int port) {
  socket_.Reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket_.valid()) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(socket_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    throw std::runtime_error("connect to port " + std::to_string(port) + ": " + std::strerror(errno));
}

void TelnetSession::Type(std::string_view line) {
  const std::string bytes = std::string(line) + "\r";
  for (std::size_t done = 0; done < bytes.size();) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed connection
    // into an error return, so it ends in the exception below and not in SIGPIPE.
    const ssize_t put = ::send(socket_.get(), bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) throw std::runtime_error(std::string("send: ") + std::strerror(errno));
    done += static_cast<std::size_t>(put);
  }
}

// Makes at most one poll and one recv. It returns quietly on a timeout or an error; the loop in
// ReadUntilEither decides when to give up.
void TelnetSession::Receive(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  // A negative timeout would make poll wait without limit.
  if (left.count() <= 0) return;
  pollfd ready{socket_.get(), POLLIN, 0};
  if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return;
  char chunk[4096];
  const ssize_t got = ::recv(socket_.get(), chunk, sizeof chunk, 0);
  if (got == 0) throw std::runtime_error("the BBS closed the connection; it sent: " + pending_);
  if (got > 0) pending_ += DataBytes(held_, std::string_view(chunk, static_cast<std::size_t>(got)));
}

std::string TelnetSession::ReadUntil(std::string_view marker, std::chrono::seconds wait) {
  bool unused = false;
  return ReadUntilEither(marker, marker, unused, wait);
}

std::string TelnetSession::ReadUntilEither(std::string_view first, std::string_view second, bool& sawFirst,
                                           std::chrono::seconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    // Each round searches pending_ from its start, so a marker split over two reads is found once
    // its rest has arrived.
    const std::size_t a = pending_.find(first);
    const std::size_t b = pending_.find(second);
    // npos is the largest size_t, so the minimum is the marker that was found, or the earlier of
    // two. On a tie the first wins, which also suits ReadUntil passing one marker twice.
    const std::size_t at = std::min(a, b);
    if (at != std::string::npos) {
      sawFirst = a == at;
      const std::size_t end = at + (sawFirst ? first.size() : second.size());
      std::string text = pending_.substr(0, end);
      pending_.erase(0, end);
      return text;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      throw std::runtime_error("no \"" + std::string(first) + "\" from the BBS within " +
                               std::to_string(wait.count()) + " s; it sent: " + pending_);
    }
    Receive(deadline);
  }
}

}  // namespace tarnwell::bbs::test
