#include "list/white_pages_entry.h"

#include "core/ascii_fold.h"
#include "list/place_text.h"
#include "list/route.h"

namespace tarnwell::list {

Parsed EntryFromWhitePages(const WhitePagesFields& fields) {
  Address home = SplitAddress(fields.homeBbs);
  if (home.call.empty()) return Parsed::Faulty("no home BBS");
  if (!IsCallSign(home.call)) return Parsed::Faulty("the home BBS " + home.call + " is no call sign");
  Entry entry;
  entry.call = std::move(home.call);
  entry.route = std::move(home.route);
  entry.date = fields.date;
  const char type = FoldUpper(fields.type);
  const bool aboutTheBbs =
      type == 'I' || ((type == 0 || type == 'U') && FoldUpper(fields.call) == entry.call);
  if (aboutTheBbs) {
    Place place = ReadPlace(fields.qth, StateOf(entry.route));
    entry.city = std::move(place.city);
    entry.grid = std::move(place.grid);
    entry.zip = CleanZip(fields.zip);
  }
  return Parsed::Of(std::move(entry));
}

}  // namespace tarnwell::list
