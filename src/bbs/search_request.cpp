/*
 * Reads a request file's bytes into a sender, a list of searches and counts of what was not taken.
 * ReadRequest takes the lines in order: the first gives the sender, the second is tried as a
 * search, and the rest are body lines. ReadSearchLine handles title and body lines alike, with
 * KindNamed matching the first word against kSearchKinds. The helpers pass views into the input,
 * and what Request keeps is copied into strings.
 */
#include "bbs/search_request.h"

#include "bbs/message_text.h"
#include "bbs/reply_address.h"
#include "core/ascii_fold.h"

namespace tarnwell::bbs {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// "<H>-route" as "H-ROUTE".
std::string MenuWord(const SearchKindRow& kind) {
  std::string word;
  for (char c : kind.menuWord) {
    if (c != '<' && c != '>') word += FoldUpper(c);
  }
  return word;
}

const SearchKindRow* KindNamed(std::string_view word) {
  const std::string folded = FoldUpper(word);
  for (const SearchKindRow& kind : kSearchKinds) {
    // A letter counts only when it is the whole word; a longer word must equal one of the kind's
    // names in full, and the first row that fits wins.
    if ((folded.size() == 1 && folded[0] == kind.letter) || folded == KindWord(kind) || folded == MenuWord(kind))
      return &kind;
  }
  return nullptr;
}

// Splits `bytes` into lines at CR LF, LF or CR, one at a time.
class Lines {
 public:
  explicit Lines(std::string_view bytes) : rest_(bytes) {}
  bool Next(std::string_view& line) {
    if (rest_.empty()) return false;
    const std::size_t end = rest_.find_first_of("\r\n");
    line = rest_.substr(0, end);
    if (end == std::string_view::npos) {
      rest_ = {};
    } else {
      // CR LF is one break: for "A\r\nB" end is 1 and three bytes go, leaving "B". A break at the
      // very end leaves nothing, so no empty last line follows.
      const bool crlf = rest_[end] == '\r' && end + 1 < rest_.size() && rest_[end + 1] == '\n';
      rest_.remove_prefix(end + (crlf ? 2 : 1));
    }
    return true;
  }

 private:
  std::string_view rest_;
};

std::string SenderWord(std::string_view command) {
  const std::size_t from = command.find('<');
  if (from == std::string_view::npos) return {};
  std::string_view rest = TrimSpace(command.substr(from + 1));
  std::size_t end = 0;
  while (end < rest.size() && !IsSpace(rest[end])) ++end;
  return std::string(rest.substr(0, end));
}

bool IsHeaderLine(std::string_view line) {
  return line.size() >= 2 && FoldUpper(line[0]) == 'R' && line[1] == ':';
}

bool IsEnd(std::string_view line) { return FoldUpper(TrimSpace(line)) == "/EX"; }

}  // namespace

std::string KindWord(const SearchKindRow& kind) {
  std::string_view name = kind.optionName;
  while (name.starts_with('-')) name.remove_prefix(1);
  return FoldUpper(name);
}

std::string AskedText(const RequestedSearch& search, std::size_t limit) {
  const SearchKindRow* kind = FindSearchKind(search.letter);
  // A letter that is in no row stands for itself.
  const std::string word = kind != nullptr ? KindWord(*kind) : std::string(1, search.letter);
  return ShownText(word + " " + search.key, limit);
}

std::optional<RequestedSearch> ReadSearchLine(std::string_view line) {
  const std::string_view text = TrimSpace(line);
  std::size_t wordEnd = 0;
  while (wordEnd < text.size() && !IsSpace(text[wordEnd])) ++wordEnd;
  const SearchKindRow* kind = KindNamed(text.substr(0, wordEnd));
  if (kind == nullptr) return std::nullopt;
  const std::string_view key = TrimSpace(text.substr(wordEnd));
  if (key.empty()) return std::nullopt;
  return RequestedSearch{kind->letter, FoldUpper(key)};
}

Request ReadRequest(std::string_view bytes) {
  Request request;
  Lines lines(bytes);
  std::string_view line;
  if (lines.Next(line)) {
    request.senderAsWritten = SenderWord(line);
    // A word that is no call sign leaves sender empty, while senderAsWritten still holds it.
    request.sender = CallSignOf(request.senderAsWritten).value_or(std::string());
  }
  const auto take = [&request](const RequestedSearch& search) {
    if (request.searches.size() < kMaxSearches) {
      request.searches.push_back(search);
    } else {
      ++request.searchesLeftOut;
    }
  };
  // A title without a search is passed over and does not add to linesNotRead.
  if (lines.Next(line)) {
    if (const std::optional<RequestedSearch> search = ReadSearchLine(line)) take(*search);
  }
  bool atTop = true;  // still among the R: lines that open the body
  while (lines.Next(line)) {
    if (IsEnd(line)) break;
    if (TrimSpace(line).empty()) continue;
    if (IsHeaderLine(line)) {
      // Each R: line overwrites the one before, so the last one wins, even when its address comes
      // out empty. Blank lines do not end the top; the first other text does, and later R: lines
      // are skipped unread.
      if (atTop) request.originBbs = HeaderBbsAddress(line);
      continue;
    }
    atTop = false;
    if (const std::optional<RequestedSearch> search = ReadSearchLine(line)) {
      take(*search);
    } else {
      ++request.linesNotRead;
    }
  }
  return request;
}

}  // namespace tarnwell::bbs
