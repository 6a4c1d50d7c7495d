#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tarnwell::list {

// A BBS address (CALL.#REGION.ST.CTRY.CONT) taken apart.
struct Address {
  std::string call;
  std::vector<std::string> route;
};

// Splits an address at its "." characters, folded to upper case. Empty parts
// go, and so does every later part that repeats the call sign. The call
// loses its SSID (WA2SSI-1 is WA2SSI): a BBS is known by its call, and the
// route search looks for the call alone.
Address SplitAddress(std::string_view address);

// The call without an SSID of one or two digits after a "-"; as it is
// otherwise.
std::string_view WithoutSsid(std::string_view call);

// Splits a route (".#NCA.CA.USA.NOAM", with or without its leading ".") into
// its parts, folded to upper case; empty parts go.
std::vector<std::string> SplitRoute(std::string_view route);

// ".#NCA.CA.USA.NOAM"; empty for no parts.
std::string JoinRoute(const std::vector<std::string>& parts);

// A call sign as BBSs use them: 3 to 6 letters and digits with at least one
// of each, perhaps with an SSID (-1 to -15). Case does not count.
bool IsCallSign(std::string_view text);

// A Maidenhead locator of 4 (AB12) or 6 (AB12CD) characters, any case.
bool IsLocator(std::string_view text);

// The continents and the older two-letter forms of some of them.
bool IsContinent(std::string_view part);
// A part in the place of a country: 3 letters, or the old form US.
bool IsCountry(std::string_view part);

// The route's state: the part right before the country where the country has
// states (USA, CAN, AUS and the old form US); empty otherwise.
std::string StateOf(const std::vector<std::string>& route);

// The usual form of an old or unusual part (US: USA, NA: NOAM, EU: EURO,
// AS: ASIA) where it stands as a country or continent; empty when the part
// at `index` is none.
std::string_view ModernForm(const std::vector<std::string>& route, std::size_t index);

// True when every part of `shorter` appears in `longer` in the same order.
bool IsContainedIn(const std::vector<std::string>& shorter, const std::vector<std::string>& longer);

}  // namespace tarnwell::list
