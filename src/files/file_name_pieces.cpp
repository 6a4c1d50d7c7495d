/*
 * Splits off a name's directory and checks whether the directory search finds exactly the rest.
 */
#include "files/file_name_pieces.h"

#include "fs/directory_search.h"

namespace tarnwell {

std::string BareName(std::string_view name) {
  const std::size_t cut = name.find_last_of("\\/");
  return std::string(cut == std::string_view::npos ? name : name.substr(cut + 1));
}

bool NameExists(std::string_view name) {
  const std::string found = SearchDirectory(name);
  // A name ending in a separator has an empty bare name, which would equal an empty search result
  // without the first test.
  return !found.empty() && found == BareName(name);
}

}  // namespace tarnwell
