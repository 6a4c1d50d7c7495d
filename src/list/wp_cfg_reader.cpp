/*
 * Turns the lines of a WP.cfg file into entries, holding one group at a time. Feed cuts comment
 * and blanks off a line, then opens a group, hands a setting to Setting, or closes the group
 * through EndGroup, which passes the gathered fields to EntryFromWhitePages. The state lasts from
 * line to line, so lines must come in file order, and Finish belongs after the last one to report
 * a group left open.
 */
#include "list/wp_cfg_reader.h"

#include <charconv>

#include "list/white_pages_entry.h"

namespace tarnwell::list {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The text before a comment that stands outside a string.
std::string_view WithoutComment(std::string_view text) {
  bool quoted = false;
  // Inside a string the character after a backslash is passed over, so an escaped quote does not
  // end the string. The line `q = "A#1"; # x` thus loses only the part from the second # on.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == '#' || (c == '/' && i + 1 < text.size() && text[i + 1] == '/')) {
      return text.substr(0, i);
    }
  }
  return text;
}

// A quoted string with the escapes of such files (\" \\ \n \r \t \f \xHH).
std::optional<std::string> Unquote(std::string_view value) {
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
  std::string text;
  for (std::size_t i = 1; i + 1 < value.size(); ++i) {
    char c = value[i];
    // A backslash right before the closing quote has nothing to escape and is kept. After any
    // other, a character without a case below, such as a quote or a second backslash, is added as
    // itself.
    if (c == '\\' && i + 2 < value.size()) {
      c = value[++i];
      if (c == 'n')
        c = '\n';
      else if (c == 'r')
        c = '\r';
      else if (c == 't')
        c = '\t';
      else if (c == 'f')
        c = '\f';
      else if (c == 'x' && i + 3 < value.size()) {
        // Both digits must lie before the closing quote. \x41 gives A, and `i` then moves past the
        // 4 and the 1.
        unsigned code = 0;
        std::from_chars(value.data() + i + 1, value.data() + i + 3, code, 16);
        c = static_cast<char>(code);
        i += 2;
      }
    }
    text += c;
  }
  return text;
}

std::optional<std::int64_t> Number(std::string_view value) {
  while (!value.empty() && (value.back() == 'L' || value.back() == 'l')) value.remove_suffix(1);
  int base = 10;
  // from_chars takes no 0x prefix, so the prefix is cut off and the base set instead: 0x55L reads
  // as 85.
  if (value.starts_with("0x") || value.starts_with("0X")) {
    base = 16;
    value.remove_prefix(2);
  }
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number, base);
  // Anything left over, as in 12z, or a number beyond 64 bits gives no value instead of a partial
  // one.
  if (value.empty() || error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  return number;
}

}  // namespace

bool LooksLikeWpCfgGroup(std::string_view line) {
  line = Trim(line);
  if (line.size() < 2 || line[0] != 'R' || line[1] < '0' || line[1] > '9') return false;
  // For "R12 = {" `at` passes the digits to 3 and the blank to 4, where it finds the "=".
  std::size_t at = 1;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
  while (at < line.size() && IsBlank(line[at])) ++at;
  return at < line.size() && (line[at] == ':' || line[at] == '=');
}

std::optional<Parsed> WpCfgReader::Feed(std::string_view line) {
  ++lineNumber_;
  std::string_view text = Trim(WithoutComment(line));
  if (text.empty()) return std::nullopt;
  if (LooksLikeWpCfgGroup(text)) {
    std::optional<Parsed> unclosed;
    if (inGroup_) unclosed = Parsed::Faulty("the group before this one is not closed");
    inGroup_ = true;
    groupLine_ = lineNumber_;
    // Nothing of the last group may carry over: a setting that this group lacks must read as
    // empty, 0 or no date.
    call_.clear(), home_.clear(), zip_.clear(), qth_.clear();
    type_ = 0;
    date_.reset();
    // LooksLikeWpCfgGroup has already found the colon or equals sign, so this search cannot fail.
    // Text after it, as in `R1 : { T = 85;`, can go on below as a setting.
    text = Trim(text.substr(text.find_first_of(":=") + 1));
    if (text.starts_with('{')) text = Trim(text.substr(1));
    if (text.empty()) return unclosed;
    if (unclosed) return unclosed;
  }
  if (!inGroup_) return Parsed::Faulty("a setting outside a group R1, R2, ...");
  if (text == "{") return std::nullopt;
  if (text == "}" || text == "};" || text == "},") {
    inGroup_ = false;
    return EndGroup();
  }
  return Setting(text);
}

// Nothing returned means that the line was taken. A fault leaves the group open and the field as
// it was, so later settings still count and the closing brace can still give an entry.
std::optional<Parsed> WpCfgReader::Setting(std::string_view text) {
  std::size_t nameEnd = 0;
  while (nameEnd < text.size() && IsNameChar(text[nameEnd])) ++nameEnd;
  const std::string_view name = text.substr(0, nameEnd);
  std::string_view value = Trim(text.substr(nameEnd));
  if (name.empty() || value.empty() || (value.front() != '=' && value.front() != ':')) {
    return Parsed::Faulty("not a setting: " + std::string(text));
  }
  value = Trim(value.substr(1));
  if (value.ends_with(';') || value.ends_with(',')) value = Trim(value.substr(0, value.size() - 1));
  std::string* target = name == "c"   ? &call_
                        : name == "h" ? &home_
                        : name == "z" ? &zip_
                        : name == "q" ? &qth_
                                      : nullptr;
  if (target) {
    std::optional<std::string> string = Unquote(value);
    if (!string) return Parsed::Faulty("the value of " + std::string(name) + " is no string");
    *target = std::move(*string);
  } else if (name == "T" || name == "m") {
    const std::optional<std::int64_t> number = Number(value);
    if (!number) return Parsed::Faulty("the value of " + std::string(name) + " is no number");
    // T = 85 gives U. A number outside 1 to 127 counts as no type and is not a fault.
    if (name == "T")
      type_ = *number > 0 && *number < 128 ? static_cast<char>(*number) : 0;
    else
      date_ = number;
  }
  return std::nullopt;
}

Parsed WpCfgReader::EndGroup() {
  // The call is tested before the home BBS, so a group with neither is skipped, not dropped.
  if (call_.empty()) return Parsed::Skipped();
  WhitePagesFields fields;
  // The fields are views of the reader's own strings, which the next group clears.
  fields.call = call_;
  fields.type = type_;
  fields.homeBbs = home_;
  fields.zip = zip_;
  fields.qth = qth_;
  fields.date = date_;
  if (home_.empty()) return Parsed::Dropped("without a home BBS");
  return EntryFromWhitePages(fields);
}

std::optional<Parsed> WpCfgReader::Finish() {
  if (!inGroup_) return std::nullopt;
  // With the flag cleared, a second call reports nothing.
  inGroup_ = false;
  return Parsed::Faulty("the group is not closed at the end of the file");
}

}  // namespace tarnwell::list
