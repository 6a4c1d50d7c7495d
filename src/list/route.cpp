/*
 * Cuts dotted addresses into parts and judges what a part stands for. SplitRoute folds to upper
 * case, and IsContinent, StateOf and ModernForm compare with capitals only, so they need parts
 * folded that way; IsCallSign and IsLocator take either case. StateOf and ModernForm judge a part
 * by its neighbour, so the order of a route must be kept.
 */
#include "list/route.h"

#include <algorithm>
#include <array>

#include "core/ascii_fold.h"

namespace tarnwell::list {
namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr std::array<std::string_view, 12> kContinents{"NOAM", "EURO", "SOAM", "ASIA", "AFRI", "OCEA",
                                                       "MEDR", "ANTR", "NA",   "EU",   "AS",   "SA"};

struct OldForm {
  std::string_view old;
  std::string_view modern;
};
constexpr std::array<OldForm, 3> kOldContinents{{{"NA", "NOAM"}, {"EU", "EURO"}, {"AS", "ASIA"}}};

}  // namespace

std::vector<std::string> SplitRoute(std::string_view route) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // With `<=` a text that ends in a dot gets one more round, which finds an empty part, drops it
  // and moves start past the end: "CA..USA." gives CA and USA.
  while (start <= route.size()) {
    std::size_t end = route.find('.', start);
    if (end == std::string_view::npos) end = route.size();
    if (end > start) parts.push_back(FoldUpper(route.substr(start, end - start)));
    start = end + 1;
  }
  return parts;
}

std::string_view WithoutSsid(std::string_view call) {
  const std::size_t dash = call.rfind('-');
  if (dash == std::string_view::npos) return call;
  const std::string_view ssid = call.substr(dash + 1);
  if (ssid.empty() || ssid.size() > 2 || !std::all_of(ssid.begin(), ssid.end(), IsDigit)) return call;
  return call.substr(0, dash);
}

Address SplitAddress(std::string_view address) {
  std::vector<std::string> parts = SplitRoute(address);
  Address split;
  if (parts.empty()) return split;
  split.call = std::string(WithoutSsid(parts.front()));
  for (std::size_t i = 1; i < parts.size(); ++i) {
    // SSIDs are ignored here too: "WA2SSI-1.WA2SSI-2.CA" gives the call WA2SSI and the route CA.
    if (WithoutSsid(parts[i]) != split.call) split.route.push_back(std::move(parts[i]));
  }
  return split;
}

std::string JoinRoute(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) {
    joined += '.';
    joined += part;
  }
  return joined;
}

bool IsCallSign(std::string_view text) {
  // Searching for the first dash rejects a second one: it would fall into the tail, which must be
  // all digits.
  const std::size_t dash = text.find('-');
  if (dash != std::string_view::npos) {
    const std::string_view ssid = text.substr(dash + 1);
    if (ssid.empty() || ssid.size() > 2 || !std::all_of(ssid.begin(), ssid.end(), IsDigit)) return false;
    text = text.substr(0, dash);
  }
  if (text.size() < 3 || text.size() > 6) return false;
  bool letter = false;
  bool digit = false;
  for (char c : text) {
    if (IsLetter(c)) {
      letter = true;
    } else if (IsDigit(c)) {
      digit = true;
    } else {
      return false;
    }
  }
  return letter && digit;
}

bool IsLocator(std::string_view text) {
  if (text.size() != 4 && text.size() != 6) return false;
  auto field = [](char c) {
    c = FoldUpper(c);
    return c >= 'A' && c <= 'R';
  };
  auto sub = [](char c) {
    c = FoldUpper(c);
    return c >= 'A' && c <= 'X';
  };
  if (!field(text[0]) || !field(text[1]) || !IsDigit(text[2]) || !IsDigit(text[3])) return false;
  return text.size() == 4 || (sub(text[4]) && sub(text[5]));
}

bool IsContinent(std::string_view part) {
  return std::find(kContinents.begin(), kContinents.end(), part) != kContinents.end();
}

bool IsCountry(std::string_view part) {
  return part == "US" || (part.size() == 3 && std::all_of(part.begin(), part.end(), IsLetter));
}

std::string StateOf(const std::vector<std::string>& route) {
  // Starts at 1 because the state is the part before. The first country found decides: CA.USA.NOAM
  // gives CA, #NCA.USA gives nothing.
  for (std::size_t i = 1; i < route.size(); ++i) {
    const std::string& country = route[i];
    if (country != "USA" && country != "US" && country != "CAN" && country != "AUS") continue;
    const std::string& state = route[i - 1];
    if ((state.size() == 2 || state.size() == 3) && std::all_of(state.begin(), state.end(), IsLetter))
      return state;
    return {};
  }
  return {};
}

// `index` must lie inside the route. In CA.US.NA, index 1 gives USA and index 2 gives NOAM. The
// result views constant text, so it outlives the route.
std::string_view ModernForm(const std::vector<std::string>& route, std::size_t index) {
  const std::string& part = route[index];
  const bool last = index + 1 == route.size();
  // Testing `last` first keeps index + 1 within the route.
  if (part == "US" && (last || IsContinent(route[index + 1]))) return "USA";
  if (!last || index == 0) return {};
  for (const OldForm& form : kOldContinents) {
    if (part == form.old) return form.modern;
  }
  return {};
}

// Takes the earliest match for each part, which leaves the most of `longer` for the rest. A
// matched part is used up, so CA.CA is not contained in CA.USA; an empty `shorter` always is.
bool IsContainedIn(const std::vector<std::string>& shorter, const std::vector<std::string>& longer) {
  std::size_t at = 0;
  for (const std::string& part : shorter) {
    while (at < longer.size() && longer[at] != part) ++at;
    if (at == longer.size()) return false;
    ++at;
  }
  return true;
}

}  // namespace tarnwell::list
