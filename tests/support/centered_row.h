#pragma once
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

namespace tarnwell::test {

// The column where a centred text of `length` characters begins: 40 minus
// half its length, a half rounded to the even neighbour, for at most 78
// characters. Worked out here, from the rule, rather than by the screen's code.
inline int CenteredColumn(std::size_t length) {
  const double half = static_cast<double>(length > 78 ? 78 : length) / 2.0;
  return static_cast<int>(std::nearbyint(40.0 - half));
}

// A row as a centred text leaves it on a blank row of 80 columns.
inline std::string Centered(std::string_view text) {
  text = text.substr(0, 78);
  std::string row(static_cast<std::size_t>(CenteredColumn(text.size()) - 1), ' ');
  row += text;
  row.resize(80, ' ');
  return row;
}

}  // namespace tarnwell::test
