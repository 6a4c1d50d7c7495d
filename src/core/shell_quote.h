#pragma once
#include <string>
#include <string_view>

namespace tarnwell {

// A file name as messages show it: in single quotes as a shell would take it
// back, with every byte a terminal would act on written out instead, as
// $'\033' (C escapes for \a \b \t \n \v \f \r, octal for the others). Bytes
// of UTF-8 characters from U+00A0 on stay as they are; other bytes from 128
// on, C1 controls included, are written out in octal. A single quote becomes
// '\''. Examples: 'list.txt', 'a'$'\033''[2J', ''.
std::string ShellQuoted(std::string_view name);

}  // namespace tarnwell
