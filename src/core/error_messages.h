#pragma once
#include <string_view>

namespace tarnwell {

// The text shown and logged beside error number `number`; empty for a number
// that has no text of its own.
std::string_view ErrorMessageText(int number);

}  // namespace tarnwell
