#include "core/match_record.h"

#include <algorithm>
#include <optional>

#include "core/text_trim.h"

namespace tarnwell {

namespace {

// The tests on a field. Kept on views so that judging a line copies nothing.
struct Field : LineField {
  bool empty() const { return body.empty() && appended == '\0'; }

  bool Contains(std::string_view key) const {
    if (key.empty()) return !empty();
    if (body.find(key) != std::string_view::npos) return true;
    // An occurrence that uses the appended character as its last one.
    return appended != '\0' && key.back() == appended && body.ends_with(key.substr(0, key.size() - 1));
  }

  // Where the first occurrence of `key` begins in the body (one that ends on
  // the appended character included); npos for none.
  std::size_t Find(std::string_view key) const {
    if (key.empty()) return std::string_view::npos;
    if (const std::size_t at = body.find(key); at != std::string_view::npos) return at;
    if (appended != '\0' && key.back() == appended && body.ends_with(key.substr(0, key.size() - 1))) {
      return body.size() - (key.size() - 1);
    }
    return std::string_view::npos;
  }

  bool BeginsWith(std::string_view key) const {
    if (key.size() <= body.size()) return body.starts_with(key);
    return appended != '\0' && key.size() == body.size() + 1 && key.back() == appended &&
           key.starts_with(body);
  }
};

constexpr std::size_t npos = std::string_view::npos;

LineField RouteField(std::string_view line) { return {line, ' '}; }

// From p (the first "." for the H-route, the first blank followed by "." for
// the grid) up to the next blank, which the appended blank guarantees, then "."
// appended.
LineField PartsField(std::string_view line, std::size_t p) {
  const std::size_t q = line.find(' ', p + 1);
  return {line.substr(p, (q == npos ? line.size() : q) - p), '.'};
}

// From two characters after "{" on, as many characters as lie from "{" to the
// first "}" after it: the "{" and the character after it are skipped, and the
// character after "}" is included, where the line has one.
LineField LocationField(std::string_view line, std::size_t open, std::size_t close) {
  const std::size_t start = open + 2 > line.size() ? line.size() : open + 2;
  return {line.substr(start, close - open), '\0'};
}

bool PassesLineFilters(std::string_view trimmed) {
  return !trimmed.empty() && static_cast<unsigned char>(trimmed.front()) > '9' && trimmed.back() != '.';
}

MatchResult PartTest(const Field& field, bool atItsStart, std::string_view key, std::string_view line) {
  if (!field.Contains(key)) return {MatchOutcome::NotListed, line};
  const std::string_view trimmed = TrimBlanks(line);
  if (atItsStart && !field.BeginsWith(key)) return {MatchOutcome::NotListed, trimmed};
  if (!PassesLineFilters(trimmed)) return {MatchOutcome::NotListed, trimmed};
  return {MatchOutcome::Listed, trimmed};
}

}  // namespace

std::optional<LineField> FieldOf(SearchKind kind, std::string_view line) {
  switch (RowOf(kind).field) {
    case KindField::Route: return RouteField(line);
    case KindField::HRouteParts:
    case KindField::GridParts: {
      const std::size_t p = RowOf(kind).field == KindField::HRouteParts ? line.find('.') : line.find(" .");
      if (p == npos) return std::nullopt;
      return PartsField(line, p);
    }
    case KindField::Location: {
      const std::size_t open = line.find('{');
      const std::size_t close = open == npos ? npos : line.find('}', open + 1);
      if (close == npos) return std::nullopt;
      return LocationField(line, open, close);
    }
  }
  return std::nullopt;
}

MatchResult MatchRecord(SearchKind kind, std::string_view key, std::string_view line) {
  const std::optional<LineField> cut = FieldOf(kind, line);
  if (!cut) return {MatchOutcome::NotListed, line};
  const Field field{*cut};
  switch (RowOf(kind).rule) {
    case KindRule::RouteOrPart:
      if (field.BeginsWith(key)) return {MatchOutcome::RouteFound, line};
      return PartTest(field, false, key, line);
    case KindRule::Beginning:
      return {field.BeginsWith(key) ? MatchOutcome::Listed : MatchOutcome::NotListed, line};
    case KindRule::Part: return PartTest(field, false, key, line);
    case KindRule::PartAtItsStart: return PartTest(field, true, key, line);
  }
  return {MatchOutcome::NotListed, line};
}

std::string_view Needle(SearchKind kind, std::string_view key) {
  const char appended = RowOf(kind).field == KindField::Route      ? ' '
                        : RowOf(kind).field == KindField::Location ? '\0'
                                                                   : '.';
  if (appended != '\0' && key.ends_with(appended)) key.remove_suffix(1);
  return key;
}

namespace {

// The key at `at` of `field`, as a span of `text`, less the separators
// around it.
TextSpan SpanOfKey(const Field& field, std::size_t at, std::string_view key, std::string_view text) {
  if (at == npos) return {};
  std::size_t begin = static_cast<std::size_t>(field.body.data() - text.data()) + at;
  std::size_t end = std::min(begin + key.size(), text.size());
  const auto separator = [](char c) { return c == ' ' || c == '.' || c == '{' || c == '}'; };
  while (begin < end && separator(text[begin])) ++begin;
  while (end > begin && separator(text[end - 1])) --end;
  return {begin, end - begin};
}

}  // namespace

TextSpan MatchedPart(SearchKind kind, std::string_view key, std::string_view text) {
  const std::optional<LineField> cut = FieldOf(kind, text);
  if (!cut) return {};
  const Field field{*cut};
  // A field that begins with the key is marked there, where a route is found.
  return SpanOfKey(field, field.BeginsWith(key) ? 0 : field.Find(key), key, text);
}

}  // namespace tarnwell
