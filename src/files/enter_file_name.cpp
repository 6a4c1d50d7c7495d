#include "files/enter_file_name.h"

#include "core/ascii_fold.h"
#include "files/file_name_pieces.h"
#include "fs/directory_search.h"
#include "fs/file_identity.h"
#include "fs/path_resolution.h"
#include "fs/terminal_file.h"

namespace tarnwell {

namespace {
constexpr int kEntryColumn = 20;
constexpr int kNoticeRow = 23;
}  // namespace

std::string EnterFileName(Console& console, int row, const HistoryList* list) {
  console.ClearRow(row, 79);
  console.MoveCursor(row, kEntryColumn);
  std::string name = FoldUpper(console.ReadLine());
  if (list != nullptr) name = PickFromHistory(name, *list);
  console.MoveCursor(row, kEntryColumn);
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

bool ClashesWith(std::string_view name, const std::string& found, std::string_view other) {
  // An empty `other` would search the whole current directory.
  if (other.empty()) return false;
  if (!found.empty() && found == SearchDirectory(other)) return true;
  return SameFile(name, other);
}

bool NamesTerminal(std::string_view name) { return IsTerminalDevice(ResolveForCreate(name)); }

bool NamesExistingFile(std::string_view name) {
  return NameExists(name) || ResolveExisting(name).has_value();
}

}  // namespace tarnwell
