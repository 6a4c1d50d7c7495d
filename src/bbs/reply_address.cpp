/*
 * Turns call signs and forwarding header lines into addresses for the answer, and writes the send
 * command. HeaderBbsAddress finds the address word, passes the part before the first dot through
 * CallSignOf and checks the route part by part. A piece that fails its check gives an empty
 * result, not a partly read address.
 */
#include "bbs/reply_address.h"

#include "core/ascii_fold.h"
#include "list/header_line.h"
#include "list/route.h"

namespace tarnwell::bbs {
namespace {

// FBB's home-BBS field holds 40 characters and its NUL.
constexpr std::size_t kLongestBbsAddress = 40;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A part of an H-route: letters, digits and the "#" of a region.
bool IsRoutePart(std::string_view part) {
  for (char c : part) {
    if (!IsDigit(c) && !(c >= 'A' && c <= 'Z') && c != '#') return false;
  }
  return !part.empty();
}

// The word of `line` that holds the address, from just after its "@".
std::string_view AddressWord(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    const std::size_t start = at;
    while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
    const std::string_view word = line.substr(start, at - start);
    if (word.starts_with("@:")) return word.substr(2);
    const std::size_t sign = word.find('@');
    if (sign != std::string_view::npos && sign > 0 && word.substr(0, sign).find_first_not_of("0123456789") ==
                                                          std::string_view::npos) {
      return word.substr(sign + 1);
    }
  }
  return {};
}

}  // namespace

std::optional<std::string> CallSignOf(std::string_view word) {
  std::string call = FoldUpper(word);
  if (const std::size_t dash = call.find('-'); dash != std::string::npos) {
    const std::string ssid = call.substr(dash + 1);
    // The length and digit checks come before std::stoi, which throws on text without a number;
    // "-15" passes, "-16" and "-123" do not.
    if (ssid.empty() || ssid.size() > 2 || !IsDigit(ssid[0]) || (ssid.size() == 2 && !IsDigit(ssid[1])) ||
        std::stoi(ssid) > 15) {
      return std::nullopt;
    }
    call.resize(dash);
  }
  if (!list::IsCallSign(call)) return std::nullopt;
  return call;
}

std::string HeaderBbsAddress(std::string_view line) {
  if (!list::LooksLikeHeader(line)) return {};
  const std::string_view word = AddressWord(line);
  const std::size_t dot = word.find('.');
  // Without a dot the whole word is taken as the call, since substr with npos runs to the end.
  const std::optional<std::string> call = CallSignOf(word.substr(0, dot));
  if (!call) return {};
  const std::string_view route = dot == std::string_view::npos ? std::string_view() : word.substr(dot);
  const list::Address split = list::SplitAddress(*call + std::string(route));
  for (const std::string& part : split.route) {
    if (!IsRoutePart(part)) return {};
  }
  std::string address = *call + list::JoinRoute(split.route);
  // An address that is too long is dropped whole, since a cut one would name a different route.
  if (address.size() > kLongestBbsAddress) return {};
  return address;
}

std::string SendCommand(const ReplyAddress& to, std::string_view from) {
  std::string line = "SP " + to.call;
  if (!to.atBbs.empty()) line += " @ " + to.atBbs;
  line += " < ";
  line += from;
  return line;
}

}  // namespace tarnwell::bbs
