#pragma once
#include <string>
#include <string_view>

#include "frame/history_list.h"

namespace tarnwell {

class Screen;

// A line of a history file is an entry when it compares greater than a single
// blank, bytes taken as unsigned: not empty, not one blank, and not beginning
// with a control character.
bool IsHistoryEntry(std::string_view line);

// Sets lastFileOpened to fileName, then reads the first nine entries of the
// file when the directory search finds it under exactly that name (letter case
// of the file on disk aside). A missing file gives an empty list; a present
// file that cannot be opened or read throws RunError.
HistoryList LoadHistory(std::string_view fileName, std::string& lastFileOpened);

// Prints the entries from row 6, column 1, as "[i] " and the name, one print
// zone step after each.
void ShowHistory(Screen& screen, const HistoryList& list);

// The entry numbered by a typed single digit 1 to n, or the typed text as it is.
std::string PickFromHistory(std::string_view typed, const HistoryList& list);

}  // namespace tarnwell
