#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bbs/reply_address.h"
#include "bbs/search_request.h"

namespace tarnwell::bbs {

// FBB keeps 60 characters of a title and cuts the rest.
inline constexpr std::size_t kTitleLimit = 60;

// What one search found.
struct SearchOutcome {
  RequestedSearch search;
  std::vector<std::string> lines;  // the lines found, in order, as many as the answer shows
  std::uint64_t found = 0;         // every line found, shown or not

  bool operator==(const SearchOutcome&) const = default;
};

// The messages the server answers with, each whole as it goes into FBB's
// import file: the command line (SendCommand), the title, the body and
// "/EX", every line ended by CR LF. Titles are at most kTitleLimit bytes;
// text from the request is shown through ShownText, lines found through
// BodyLine. `server` is the server's name, the sender of the answer. Pure.

// The answer to a request with searches: the title says what was asked and
// how many BBSs were found; per search a heading, the lines and, where more
// were found than shown, a line that says how many more; then a word on
// lines not read and searches left out.
std::string ResultsMessage(const ReplyAddress& to, std::string_view server, std::span<const SearchOutcome> outcomes,
                           const Request& request);

// The answer to a request without a search it can read: how to ask.
// `maxLines` is how many lines a search shows at most.
std::string HelpMessage(const ReplyAddress& to, std::string_view server, std::size_t maxLines);

// The answer when the list cannot be searched now.
std::string UnavailableMessage(const ReplyAddress& to, std::string_view server,
                               std::span<const RequestedSearch> searches);

}  // namespace tarnwell::bbs
