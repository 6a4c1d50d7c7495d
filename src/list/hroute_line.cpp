/*
 * Tells learned-route lines by their shape and reads them into entries. LooksLikeHroute is the
 * yes-or-no test and ParseHrouteLine the full reading, which names the first thing wrong. The
 * shape test does not check the call sign, so a line can pass it and still be a fault. Both cut
 * the text from the third character on with Split, and neither keeps state between lines.
 */
#include "list/hroute_line.h"

#include "list/field_bytes.h"
#include "list/route.h"

namespace tarnwell::list {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsStatusLetter(char c) { return c == 'V' || c == 'P' || c == '#'; }

// The words of the text after the status letter and its blank: at most
// three, the third telling only that there is more.
struct Words {
  std::string_view first, second, third;
};

// Words that are not there stay empty, and text past the third word is not looked at. "IK1GKJ
// .IK1MSL.EU" leaves `third` empty; both callers refuse a line that fills it.
Words Split(std::string_view text) {
  Words words;
  std::string_view* targets[] = {&words.first, &words.second, &words.third};
  std::size_t at = 0;
  for (std::string_view* target : targets) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    const std::size_t start = at;
    while (at < text.size() && !IsBlank(text[at])) ++at;
    *target = text.substr(start, at - start);
  }
  return words;
}

}  // namespace

bool LooksLikeHroute(std::string_view line) {
  if (line.size() < 4 || !IsStatusLetter(line[0]) || line[1] != ' ' || IsBlank(line[2])) return false;
  const Words words = Split(line.substr(2));
  if (!words.third.empty()) return false;
  if (words.second.empty()) return words.first.find('.') != std::string_view::npos;
  return words.second.front() == '.' && words.first.find('.') == std::string_view::npos;
}

Parsed ParseHrouteLine(std::string_view line) {
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  if (line.empty()) return Parsed::Skipped();
  if (!IsStatusLetter(line[0]))
    return Parsed::Faulty("the line does not begin with a status letter (V, P or #)");
  // Trailing blanks are gone by now, so a "V" with nothing but blanks after it ends here, as does
  // a tab after the letter.
  if (line.size() < 2 || line[1] != ' ') return Parsed::Faulty("no blank after the status letter");
  if (line.size() > 2 && IsBlank(line[2]))
    return Parsed::Faulty("more than one blank after the status letter");
  // Decided before the address is read, so a deleted route with a malformed address is dropped and
  // is no fault.
  if (line[0] == '#') return Parsed::Dropped("deleted in the learned routes");
  const Words words = Split(line.substr(2));
  if (!words.third.empty())
    return Parsed::Faulty("more than an address, or a call sign and a route, after the status letter");
  // FBB writes the whole address (V CALL.ROUTE); other programs' lists the
  // call, a blank and the route from its "." (P IK1GKJ .IK1MSL.IPIE.ITA.EU).
  std::string bbs(words.first);
  if (!words.second.empty()) {
    if (words.first.find('.') != std::string_view::npos) return Parsed::Faulty("a blank inside the address");
    if (words.second.front() != '.')
      return Parsed::Faulty("the route after the call sign does not begin with \".\"");
    // "IK1GKJ" and ".IK1MSL.EU" become "IK1GKJ.IK1MSL.EU", the form a one-word line has already,
    // so the checks below serve both.
    bbs += words.second;
  }
  if (const std::string fault = FieldFault(bbs, FieldShape::Word); !fault.empty())
    return Parsed::Faulty("the address " + fault);
  Address address = SplitAddress(bbs);
  if (!IsCallSign(address.call)) return Parsed::Faulty("the BBS " + address.call + " is no call sign");
  if (address.route.empty()) return Parsed::Faulty("no route after the call sign");
  Entry entry;
  entry.call = std::move(address.call);
  entry.route = std::move(address.route);
  return Parsed::Of(std::move(entry));
}

}  // namespace tarnwell::list
