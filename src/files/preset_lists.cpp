/*
 * Reads preset file names from a history file, shows them numbered and turns a typed number back
 * into its name. The numbers on the screen hold only if ShowHistory and PickFromHistory are given
 * the same list.
 */
#include "files/preset_lists.h"

#include "core/ascii_fold.h"
#include "core/screen.h"
#include "frame/screen_rows.h"
#include "fs/directory_search.h"
#include "fs/path_resolution.h"
#include "io/line_reader.h"

namespace tarnwell {

bool IsHistoryEntry(std::string_view line) {
  // string_view compares through char_traits<char>, i.e. as unsigned bytes.
  return line > std::string_view(" ");
}

HistoryList LoadHistory(std::string_view fileName, std::string& lastFileOpened) {
  // Set before anything can throw, so that an error log entry names this file even when opening it
  // fails.
  lastFileOpened = std::string(fileName);
  HistoryList list;
  if (SearchDirectory(fileName) != fileName) return list;
  // Found moments ago; should it vanish now, opening the typed name reports it.
  const std::string path = ResolveExisting(fileName).value_or(std::string(fileName));
  LineReader reader = LineReader::Open(path);
  std::string_view line;
  // The limit is tested first, so a full list reads no further line. Lines that are no entries do
  // not count towards it.
  while (list.n() < HistoryList::kMaxEntries && reader.Next(line))
    if (IsHistoryEntry(line)) list.entries.push_back(FoldUpper(line));
  return list;
}

void ShowHistory(Screen& screen, const HistoryList& list) {
  screen.MoveCursor(rows::kPresetsFirst, 1);
  for (int i = 1; i <= list.n(); ++i) {
    screen.PrintText("[");
    screen.PrintText(std::to_string(i));
    screen.PrintText("] ");
    screen.PrintZoned(list.entries[static_cast<std::size_t>(i - 1)]);
  }
}

std::string PickFromHistory(std::string_view typed, const HistoryList& list) {
  // With three entries, "3" picks index 2, while "0", "4" and "12" remain file names as typed.
  if (typed.size() == 1 && typed[0] >= '1' && typed[0] <= '9' && typed[0] - '0' <= list.n())
    return FoldUpper(list.entries[static_cast<std::size_t>(typed[0] - '1')]);
  return std::string(typed);
}

}  // namespace tarnwell
