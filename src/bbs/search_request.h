#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/search_kinds.h"

namespace tarnwell::bbs {

// One search a request asks for: a kind of the table of search kinds and
// the key, folded to upper case as tarnwell-find folds it.
struct RequestedSearch {
  char letter = 0;  // the kind's menu letter
  std::string key;

  bool operator==(const RequestedSearch&) const = default;
};

// The word that asks for a kind in a request: tarnwell-find's option name
// without its dashes, upper case ("STATE", "HROUTE"). Pure.
std::string KindWord(const SearchKindRow& kind);

// "STATE CA": the kind's word and the key, fit for a title or a heading
// (ShownText), at most `limit` bytes.
std::string AskedText(const RequestedSearch& search, std::size_t limit);

// Reads a line as one search: the kind (its word, its menu letter or its
// menu word as in "ZIPCODE", in any case) and, after blanks, the key. None
// when the first word names no kind or no key follows. Pure.
std::optional<RequestedSearch> ReadSearchLine(std::string_view line);

// Searches answered of one request; later ones are counted, not run.
inline constexpr std::size_t kMaxSearches = 10;

// What a request file that FBB wrote for the server holds:
//   SP NAME < SENDER      (LF)
//   TITLE                 (LF; FBB keeps 60 characters of it)
//   BODY LINES            (CR LF; a forwarded request begins with R: lines)
//                         (an empty line)
//   /EX
struct Request {
  std::string sender;           // the call sign after "<", its SSID gone; empty: none is there
  std::string senderAsWritten;  // the word after "<" as it stands, for the log
  std::vector<RequestedSearch> searches;  // the title's, then the body's, kMaxSearches at most
  std::size_t searchesLeftOut = 0;        // searches after the first kMaxSearches
  std::size_t linesNotRead = 0;           // body lines with text but no search in them
  std::string originBbs;  // the address of the last R: line at the top of the body; empty: none
};

// Reads the bytes of a request file; any bytes at all. Lines end at CR LF,
// LF or CR; the body ends at a line "/EX" (in any case) or at the end. R:
// lines and blank lines are skipped. Pure.
Request ReadRequest(std::string_view bytes);

}  // namespace tarnwell::bbs
