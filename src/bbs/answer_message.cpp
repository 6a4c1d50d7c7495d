/*
 * Builds the whole text of an answer in memory, from the send command to the closing /EX, and
 * leaves writing it to the caller. The public functions fill a Message line by line and then move
 * its text out with End. The title goes in ahead of the body, so ResultsTitle adds up the totals
 * of all searches before the first result line is written.
 */
#include "bbs/answer_message.h"

#include "bbs/message_text.h"
#include "core/search_kinds.h"

namespace tarnwell::bbs {
namespace {

// Headings echo a key up to this length; a body line of FBB's holds more.
constexpr std::size_t kHeadingKeyLimit = 79;

class Message {
 public:
  Message(const ReplyAddress& to, std::string_view server, std::string_view title) {
    Line(SendCommand(to, server));
    Line(title.substr(0, kTitleLimit));
  }
  // Text goes in as it is, so it must hold no line end of its own: one would start another line of
  // the message.
  void Line(std::string_view text) {
    text_ += text;
    text_ += "\r\n";
  }
  // Callable on an rvalue only, as in std::move(message).End(), because it gives the text away;
  // the Message is not to be used afterwards.
  std::string End() && {
    Line("/EX");
    return std::move(text_);
  }

 private:
  std::string text_;
};

std::string Count(std::uint64_t found) { return std::to_string(found) + (found == 1 ? " BBS" : " BBSs"); }

// "BBSLST: STATE CA, 12 BBSs"; several searches joined by " / " while they
// fit, else "BBSLST: 3 searches, 40 BBSs".
std::string ResultsTitle(std::string_view server, std::span<const SearchOutcome> outcomes) {
  std::uint64_t found = 0;
  for (const SearchOutcome& outcome : outcomes) found += outcome.found;
  const std::string head = std::string(server) + ": ";
  const std::string tail = ", " + Count(found);
  // What the asked part may take: "BBSLST: " (8) and ", 12 BBSs" (9) leave 60 - 17 = 43. The min
  // keeps the unsigned subtraction from wrapping when head and tail alone pass the limit; room is
  // then 0.
  const std::size_t room = kTitleLimit - std::min(kTitleLimit, head.size() + tail.size());
  if (outcomes.size() == 1) return head + AskedText(outcomes.front().search, room) + tail;
  std::string asked;
  for (const SearchOutcome& outcome : outcomes) {
    if (!asked.empty()) asked += " / ";
    asked += AskedText(outcome.search, kTitleLimit);
  }
  // The joined text is used whole or not at all: one longer than room gives way to the number of
  // searches.
  if (asked.size() > room) asked = std::to_string(outcomes.size()) + " searches";
  return head + asked + tail;
}

std::string Plural(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

std::string ResultsMessage(const ReplyAddress& to, std::string_view server, std::span<const SearchOutcome> outcomes,
                           const Request& request) {
  Message message(to, server, ResultsTitle(server, outcomes));
  bool first = true;
  for (const SearchOutcome& outcome : outcomes) {
    if (!first) message.Line("");
    first = false;
    message.Line(AskedText(outcome.search, kHeadingKeyLimit) + ": " + Count(outcome.found));
    for (const std::string& line : outcome.lines) message.Line(BodyLine(line));
    // found also counts lines that were not kept, so 120 found with 100 kept gives "and 20 more".
    // The test keeps the unsigned difference from wrapping.
    if (outcome.found > outcome.lines.size()) {
      message.Line("and " + std::to_string(outcome.found - outcome.lines.size()) +
                   " more; ask with a narrower key to see them");
    }
  }
  // One blank line parts the notes from the results, whether one note follows or both.
  if (request.linesNotRead > 0 || request.searchesLeftOut > 0) message.Line("");
  if (request.linesNotRead > 0) {
    message.Line(Plural(request.linesNotRead, "line", "lines") +
                 " of your message held no search; send " + std::string(server) + " the title HELP for how to ask.");
  }
  if (request.searchesLeftOut > 0) {
    message.Line("Only " + std::to_string(kMaxSearches) + " searches are answered at a time; " +
                 Plural(request.searchesLeftOut, "was", "were") + " left out.");
  }
  return std::move(message).End();
}

std::string HelpMessage(const ReplyAddress& to, std::string_view server, std::size_t maxLines) {
  const std::string name(server);
  Message message(to, server, name + ": how to search the BBS list");
  message.Line("To search the BBS list, send a private message to " + name + " with");
  message.Line("one search in its title, or one on each line of its text (" + std::to_string(kMaxSearches) +
               " at most).");
  message.Line("A search is a kind and a key, as in STATE CA; the kind's letter will do: S CA.");
  message.Line("");
  message.Line("Kind    Letter  Key");
  for (const SearchKindRow& kind : kSearchKinds) {
    std::string row = KindWord(kind);
    // Pads the word to the 8 columns of "Kind    " in the heading; the letter and 7 blanks fill
    // the 8 of "Letter  ", so the key help starts under "Key".
    row.resize(8, ' ');
    row += kind.letter;
    row += "       ";
    row += kind.optionHelp;
    message.Line(row);
  }
  message.Line("");
  message.Line("The answer comes as a private message, with at most " + std::to_string(maxLines) +
               " BBSs for each search.");
  return std::move(message).End();
}

std::string UnavailableMessage(const ReplyAddress& to, std::string_view server,
                               std::span<const RequestedSearch> searches) {
  Message message(to, server, std::string(server) + ": the BBS list is not available now");
  message.Line("The BBS list cannot be searched just now; please ask again later.");
  if (!searches.empty()) {
    message.Line("");
    message.Line("You asked for:");
    for (const RequestedSearch& search : searches) message.Line("  " + AskedText(search, kHeadingKeyLimit));
  }
  return std::move(message).End();
}

}  // namespace tarnwell::bbs
