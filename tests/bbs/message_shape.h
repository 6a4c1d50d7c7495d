#pragma once
// What FBB's import takes as one whole message, checked byte by byte: the
// tests of the answer writer and the fuzz target of the request reader ask
// the same questions.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwell::bbs {

inline std::vector<std::string_view> MessageLines(std::string_view message) {
  std::vector<std::string_view> lines;
  while (!message.empty()) {
    const std::size_t end = message.find("\r\n");
    if (end == std::string_view::npos) {
      lines.push_back(message);
      break;
    }
    lines.push_back(message.substr(0, end));
    message.remove_prefix(end + 2);
  }
  return lines;
}

inline std::string MessageTitle(std::string_view message) {
  const std::vector<std::string_view> lines = MessageLines(message);
  return lines.size() > 1 ? std::string(lines[1]) : std::string();
}

inline bool IsCallText(std::string_view text) {
  if (text.size() < 3 || text.size() > 6) return false;
  for (char c : text) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// Empty when `message` is one well-formed message from `server`: lines
// ended by CR LF only, "SP CALL < SERVER" or "SP CALL @ BBS < SERVER" first,
// a title of 1 to 60 bytes, no control byte anywhere but the line ends, no
// line but the last that FBB could take for the end, and "/EX" last.
// Otherwise what is wrong.
inline std::string MessageShapeProblem(std::string_view message, std::string_view server) {
  if (!message.ends_with("\r\n")) return "the message does not end with CR LF";
  for (std::size_t i = 0; i < message.size(); ++i) {
    const auto c = static_cast<unsigned char>(message[i]);
    if (c == '\r' && i + 1 < message.size() && message[i + 1] == '\n') {
      ++i;
      continue;
    }
    if (c < 0x20 || c == 0x7f) return "control byte " + std::to_string(c) + " at " + std::to_string(i);
  }
  const std::vector<std::string_view> lines = MessageLines(message);
  if (lines.size() < 3) return "fewer than three lines";
  const std::string_view command = lines.front();
  const std::string tail = " < " + std::string(server);
  if (!command.starts_with("SP ") || !command.ends_with(tail)) return "command line " + std::string(command);
  const std::string_view address = command.substr(3, command.size() - 3 - tail.size());
  const std::size_t at = address.find(" @ ");
  const std::string_view call = address.substr(0, at);
  if (!IsCallText(call)) return "no call sign in " + std::string(command);
  if (at != std::string_view::npos && (address.size() - at - 3 == 0 || address.size() - at - 3 > 40))
    return "a BBS address FBB cannot take in " + std::string(command);
  if (lines[1].empty() || lines[1].size() > 60) return "title of " + std::to_string(lines[1].size()) + " bytes";
  if (lines.back() != "/EX") return "the last line is not /EX";
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    if (lines[i].starts_with('/')) return "line " + std::to_string(i + 1) + " begins with /";
  }
  return "";
}

}  // namespace tarnwell::bbs
