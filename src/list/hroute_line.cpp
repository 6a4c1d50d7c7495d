#include "list/hroute_line.h"

#include "list/field_bytes.h"
#include "list/route.h"

namespace tarnwell::list {

bool LooksLikeHroute(std::string_view line) {
  if (line.size() < 4 || line[1] != ' ') return false;
  if (line[0] != 'V' && line[0] != 'P' && line[0] != '#') return false;
  const std::string_view address = line.substr(2);
  return address.find_first_of(" \t") == std::string_view::npos &&
         address.find('.') != std::string_view::npos;
}

Parsed ParseHrouteLine(std::string_view line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  if (line.empty()) return Parsed::Skipped();
  if (!LooksLikeHroute(line))
    return Parsed::Faulty("not a status letter (V, P or #), a blank and an address");
  if (line[0] == '#') return Parsed::Dropped("deleted in the learned routes");
  const std::string_view bbs = line.substr(2);
  if (const std::string fault = FieldFault(bbs, FieldShape::Word); !fault.empty())
    return Parsed::Faulty("the address " + fault);
  Address address = SplitAddress(bbs);
  if (!IsCallSign(address.call)) return Parsed::Faulty("the BBS " + address.call + " is no call sign");
  Entry entry;
  entry.call = std::move(address.call);
  entry.route = std::move(address.route);
  return Parsed::Of(std::move(entry));
}

}  // namespace tarnwell::list
