#include "core/match_record.h"

#include <algorithm>

#include "core/text_trim.h"

namespace tarnwell {

namespace {

// A field cut from a line: a piece of the line, perhaps followed by one
// character that the cutting rule appends. Kept as a view so that judging a
// line copies nothing.
struct Field {
  std::string_view body;
  char appended = '\0';  // '\0': nothing appended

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

Field RouteField(std::string_view line) { return {line, ' '}; }

// From p (the first "." for the H-route, the first blank followed by "." for
// the grid) up to the next blank, which the appended blank guarantees, then "."
// appended.
Field PartsField(std::string_view line, std::size_t p) {
  const std::size_t q = line.find(' ', p + 1);
  return {line.substr(p, (q == npos ? line.size() : q) - p), '.'};
}

// From two characters after "{" on, as many characters as lie from "{" to the
// first "}" after it: the "{" and the character after it are skipped, and the
// character after "}" is included, where the line has one.
Field LocationField(std::string_view line, std::size_t open, std::size_t close) {
  const std::size_t start = open + 2 > line.size() ? line.size() : open + 2;
  return {line.substr(start, close - open), '\0'};
}

bool PassesLineFilters(std::string_view trimmed) {
  return !trimmed.empty() && static_cast<unsigned char>(trimmed.front()) > '9' && trimmed.back() != '.';
}

MatchResult GeneralTest(SearchKind kind, const Field& field, std::string_view key, std::string_view line) {
  if (!field.Contains(key)) return {MatchOutcome::NotListed, line};
  const std::string_view trimmed = TrimBlanks(line);
  if (kind == SearchKind::City && !field.BeginsWith(key)) return {MatchOutcome::NotListed, trimmed};
  if (!PassesLineFilters(trimmed)) return {MatchOutcome::NotListed, trimmed};
  return {MatchOutcome::Listed, trimmed};
}

}  // namespace

MatchResult MatchRecord(SearchKind kind, std::string_view key, std::string_view line) {
  switch (kind) {
    case SearchKind::Route:
      if (RouteField(line).BeginsWith(key)) return {MatchOutcome::RouteFound, line};
      return GeneralTest(kind, RouteField(line), key, line);
    case SearchKind::RoutePrefix:
      return {RouteField(line).BeginsWith(key) ? MatchOutcome::Listed : MatchOutcome::NotListed, line};
    case SearchKind::HRoute: {
      const std::size_t p = line.find('.');
      if (p == npos) return {MatchOutcome::NotListed, line};
      return GeneralTest(kind, PartsField(line, p), key, line);
    }
    case SearchKind::Grid: {
      const std::size_t p = line.find(" .");
      if (p == npos) return {MatchOutcome::NotListed, line};
      return GeneralTest(kind, PartsField(line, p), key, line);
    }
    case SearchKind::City:
    case SearchKind::State:
    case SearchKind::Zip: {
      const std::size_t open = line.find('{');
      const std::size_t close = open == npos ? npos : line.find('}', open + 1);
      if (close == npos) return {MatchOutcome::NotListed, line};
      return GeneralTest(kind, LocationField(line, open, close), key, line);
    }
  }
  return {MatchOutcome::NotListed, line};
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
  switch (kind) {
    case SearchKind::Route:
    case SearchKind::RoutePrefix: {
      const Field route = RouteField(text);
      return SpanOfKey(route, route.BeginsWith(key) ? 0 : route.Find(key), key, text);
    }
    case SearchKind::HRoute:
    case SearchKind::Grid: {
      const std::size_t p = kind == SearchKind::HRoute ? text.find('.') : text.find(" .");
      if (p == npos) return {};
      const Field parts = PartsField(text, p);
      return SpanOfKey(parts, parts.Find(key), key, text);
    }
    case SearchKind::City:
    case SearchKind::State:
    case SearchKind::Zip: {
      const std::size_t open = text.find('{');
      const std::size_t close = open == npos ? npos : text.find('}', open + 1);
      if (close == npos) return {};
      const Field location = LocationField(text, open, close);
      return SpanOfKey(location, location.Find(key), key, text);
    }
  }
  return {};
}

}  // namespace tarnwell
