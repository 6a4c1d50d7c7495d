/*
 * Turns the fields of a white-pages record into a list entry. A bad home BBS rejects the whole
 * record, while a bad QTH or zip is only left out and told beside the entry. The call and route
 * come first, because the later steps compare with them.
 */
#include "list/white_pages_entry.h"

#include "core/ascii_fold.h"
#include "list/field_bytes.h"
#include "list/place_text.h"
#include "list/route.h"

namespace tarnwell::list {
namespace {

std::string_view TrimBlanksAndTabs(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

Parsed EntryFromWhitePages(const WhitePagesFields& fields) {
  const std::string_view homeBbs = TrimBlanksAndTabs(fields.homeBbs);
  if (const std::string fault = FieldFault(homeBbs, FieldShape::Word); !fault.empty())
    return Parsed::Faulty("the home BBS " + fault);
  Address home = SplitAddress(homeBbs);
  if (home.call.empty()) return Parsed::Faulty("no home BBS");
  if (!IsCallSign(home.call)) return Parsed::Faulty("the home BBS " + home.call + " is no call sign");
  Entry entry;
  entry.call = std::move(home.call);
  entry.route = std::move(home.route);
  entry.date = fields.date;
  const char type = FoldUpper(fields.type);
  const bool aboutTheBbs =
      type == 'I' || ((type == 0 || type == 'U') && FoldUpper(fields.call) == entry.call);
  if (!aboutTheBbs) return Parsed::Of(std::move(entry));
  // Only the fields that would go into the list are judged.
  std::vector<std::string> faults;
  if (const std::string fault = FieldFault(fields.qth, FieldShape::SourceText); !fault.empty()) {
    faults.push_back("the QTH " + fault + "; left out");
  } else {
    // The route must be filled by now: with CA.USA in it, the state is CA, and "Salinas CA"
    // becomes SALINAS.
    Place place = ReadPlace(fields.qth, StateOf(entry.route));
    entry.city = std::move(place.city);
    entry.grid = std::move(place.grid);
  }
  if (const std::string fault = FieldFault(fields.zip, FieldShape::SourceText); !fault.empty()) {
    faults.push_back("the zip " + fault + "; left out");
  } else {
    entry.zip = CleanZip(fields.zip);
  }
  return Parsed::Of(std::move(entry), std::move(faults));
}

}  // namespace tarnwell::list
