#include "files/enter_file_name.h"

#include "core/ascii_fold.h"
#include "files/file_name_pieces.h"
#include "frame/screen_rows.h"
#include "fs/directory_search.h"
#include "fs/file_identity.h"
#include "fs/is_terminal_device.h"
#include "fs/path_resolution.h"

namespace tarnwell {

namespace {
constexpr int kNoticeRow = 23;
}  // namespace

std::string EnterFileName(Console& console, int row, const HistoryList* list) {
  console.ClearRow(row, rows::kClearWidth);
  console.MoveCursor(row, rows::kEntryColumn);
  std::string name = FoldUpper(console.ReadLine());
  if (list != nullptr) name = PickFromHistory(name, *list);
  console.MoveCursor(row, rows::kEntryColumn);
  console.PrintLine(name);
  return name;
}

bool InvalidNameNoticeSaysQuit(Console& console, std::string_view name) {
  console.ErrorTone();
  std::string notice(name);
  notice += " is not a valid Path\\File.ext, hit <Enter> <Q>uit";
  console.CenterLine(notice, kNoticeRow);
  return console.ReadAnswer() == 'Q';
}

namespace {

// Whether the typed `name`, whose directory search found `found`, is to be
// refused beside the existing file `other`. Throws MalformedName from the
// search.
bool ClashesWith(std::string_view name, const std::string& found, std::string_view other) {
  // An empty `other` would search the whole current directory.
  if (other.empty()) return false;
  if (!found.empty() && found == SearchDirectory(other)) return true;
  return SameFile(name, other);
}

bool NamesTerminal(std::string_view name) { return IsTerminalDevice(ResolveForCreate(name)); }

// Whether writing to `name` would replace a file that is already there: the
// directory search finds it under its own bare name, or the name leads to an
// existing file that the search passes over (a dot file, say).
bool NamesExistingFile(std::string_view name) {
  return NameExists(name) || ResolveExisting(name).has_value();
}

}  // namespace

TypedName EnterAndJudgeFileName(Console& console, int row, const HistoryList* presets,
                                std::initializer_list<std::string_view> keepClearOf, std::string& name) {
  name = EnterFileName(console, row, presets);
  if (name.empty()) return TypedName::Empty;
  try {
    const std::string found = SearchDirectory(name);
    bool refused = NamesTerminal(name);
    for (const std::string_view other : keepClearOf) refused = refused || ClashesWith(name, found, other);
    if (refused) {
      console.Beep();
      return TypedName::Refused;
    }
    return NamesExistingFile(name) ? TypedName::Existing : TypedName::New;
  } catch (const MalformedName&) {
    return TypedName::Malformed;
  }
}

}  // namespace tarnwell
