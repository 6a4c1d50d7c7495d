/*
 * Makes text fit for titles, bodies and the log. ShownText and BodyLine share one replacement of
 * control bytes, which keeps the length, and TrimSpace narrows a view without copying.
 */
#include "bbs/message_text.h"

namespace tarnwell::bbs {
namespace {

bool IsControl(char c) {
  // Where char is signed, a byte such as 0xE4 would be negative and pass as below 0x20 without
  // this cast.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f;
}

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string WithoutControls(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (IsControl(c)) c = '?';
  }
  return out;
}

}  // namespace

std::string_view TrimSpace(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::string ShownText(std::string_view text, std::size_t limit) {
  constexpr std::string_view kCut = "...";
  if (text.size() > limit) {
    // With a limit of 60, 57 bytes stay before the dots; with a limit of 2 none stay and only two
    // dots are written.
    const std::size_t kept = limit > kCut.size() ? limit - kCut.size() : 0;
    return WithoutControls(text.substr(0, kept)) + std::string(kCut.substr(0, limit - kept));
  }
  return WithoutControls(text);
}

std::string BodyLine(std::string_view line) {
  std::string out = WithoutControls(line);
  if (out.starts_with('/')) out.insert(out.begin(), ' ');
  return out;
}

}  // namespace tarnwell::bbs
