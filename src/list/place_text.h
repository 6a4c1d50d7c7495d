#pragma once
#include <string>
#include <string_view>

namespace tarnwell::list {

// What a free-text QTH ("Damascus, Oregon CN85sj", "[JN59NK Nuernberg]")
// tells about a place.
struct Place {
  std::string city;  // upper case; empty when the text names no place
  std::string grid;  // the first Maidenhead locator in the text, upper case
};

// Reads a QTH: the first 4- or 6-character locator is taken out as the grid,
// also where punctuation joins it to other text in one word ("E|JO31MK",
// "JO31MK/Essen"); of the rest only the place name is kept, in upper case:
// the text is cut at its first ",", and words with a digit, a ".", "@", "/"
// or ":" in them (zip codes, host names, addresses) go, as do words of
// punctuation alone, a last word that repeats `state` and a name of one
// letter alone. "?" is no place. Pure.
Place ReadPlace(std::string_view qth, std::string_view state = {});

// A zip code as a location group can hold it: upper case, without blanks and
// braces; "?" is none.
std::string CleanZip(std::string_view zip);

}  // namespace tarnwell::list
