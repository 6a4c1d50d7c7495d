// The request reader of tarnwell-bbs on any bytes, and the answer made from
// what it read: whatever a request file holds, the reader keeps its limits
// and the answer is one well-formed message (SP ... /EX) for FBB's import.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bbs/answer_message.h"
#include "bbs/found_lines.h"
#include "bbs/message_shape.h"
#include "bbs/reply_address.h"
#include "bbs/search_request.h"
#include "core/ascii_fold.h"
#include "core/prepare_search_key.h"

namespace {

using namespace tarnwell;
using namespace tarnwell::bbs;

const std::vector<std::string> kList = {
    "KA6XYZ  .#NCA.CA.USA.NOAM { SACRAMENTO CA 95814 }",
    "KL7AA  .#ANC.AK.USA.NOAM { ANCHORAGE AK 99501 }",
    "DB0XYZ  .JO31MK.#NRW.DEU.EU { ESSEN 45127 }",
    "GB7ABC  .#22.GBR.EURO { LEEDS LS1 }",
    "/EX",
    "N0TST  .#NCA.CA\x1a.USA.NOAM { SACRAMENTO\x1b CA 95814 }",
};

void CheckReading(const Request& request) {
  if (request.searches.size() > kMaxSearches) std::abort();
  if (request.searchesLeftOut > 0 && request.searches.size() != kMaxSearches) std::abort();
  if (!request.sender.empty() && CallSignOf(request.sender) != request.sender) std::abort();
  if (request.originBbs.size() > 40) std::abort();
  for (const RequestedSearch& search : request.searches) {
    if (FindSearchKind(search.letter) == nullptr || search.key.empty()) std::abort();
    if (search.key != FoldUpper(search.key)) std::abort();
    if (search.key.find_first_of("\r\n") != std::string::npos) std::abort();
  }
}

void CheckMessage(const std::string& message) {
  if (!MessageShapeProblem(message, "BBSLST").empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const Request request = ReadRequest(bytes);
  CheckReading(request);
  if (request.sender.empty()) return 0;  // no answer is sent to such a request
  const ReplyAddress to{request.sender, request.originBbs};
  if (request.searches.empty()) {
    CheckMessage(HelpMessage(to, "BBSLST", 100));
    return 0;
  }
  std::vector<SearchOutcome> outcomes;
  for (const RequestedSearch& search : request.searches) {
    FoundLines found(search, 2);
    if (const auto prepared = PrepareSearchKey(search.letter, search.key))
      MatchLines(prepared->kind, prepared->key, kList, found);
    outcomes.push_back(std::move(found).Take());
  }
  CheckMessage(ResultsMessage(to, "BBSLST", outcomes, request));
  CheckMessage(UnavailableMessage(to, "BBSLST", request.searches));
  return 0;
}
