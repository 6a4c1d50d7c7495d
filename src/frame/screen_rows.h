#pragma once

// Where each kind of text stands on the 80x25 screen, and how wide rows are
// cleared: the steps name their rows from here, not by number.
namespace tarnwell::rows {

inline constexpr int kTitle = 2;         // the title; "Thank you for using" on the exit screen
inline constexpr int kDedication = 4;    // the dedication; the title on the exit screen
inline constexpr int kPresetsFirst = 6;  // the numbered preset list, rows 6 to 10
inline constexpr int kPresetsLast = 10;
inline constexpr int kGridWarning = 9;  // the grid-wildcard warning, rows 9 and 10
inline constexpr int kListPrompt = 11;
inline constexpr int kListEntry = 12;
inline constexpr int kMenu = 12;     // the search menu line
inline constexpr int kFailure = 12;  // the error trap's message, from column 12
inline constexpr int kKeyPrompt = 12;
inline constexpr int kKeyEntry = 13;
inline constexpr int kOutputPrompt = 14;
inline constexpr int kOutputEntry = 15;
inline constexpr int kRemainingQuestion = 18;
inline constexpr int kRemainingEntry = 20;
inline constexpr int kNotice = 23;   // the invalid-name notices
inline constexpr int kResults = 24;  // results scroll up from here
inline constexpr int kStatus = 25;   // hints, single-key questions, the search status

// Typed entries begin in this column of their row.
inline constexpr int kEntryColumn = 20;

// A row is cleared over columns 1 to 79: column 80 is never written, so that
// nothing ever scrolls the screen.
inline constexpr int kClearWidth = 79;
// The output and remaining-records steps take a notice away from row 23 over
// columns 1 to 77 only, as their screens always have: what stood in columns
// 78 and 79 stays.
inline constexpr int kNoticeClearWidth = 77;

}  // namespace tarnwell::rows
