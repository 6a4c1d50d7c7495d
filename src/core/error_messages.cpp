/*
 * Looks up the text for an error number and builds one-line failure reports from it. The texts sit
 * in a constant table sorted by number, which ErrorMessageText searches by halving.
 * DescribeFailure calls that lookup and puts the text it gets between the caller's detail and the
 * number. A number without a row gives an empty text, which DescribeFailure takes as "no meaning
 * known" and still reports the number.
 */
#include "core/error_messages.h"

#include <algorithm>
#include <array>

namespace tarnwell {
namespace {

struct ErrorMessageRow {
  int number;
  // Views a string literal in the table, so a view handed out by the lookup stays valid for the
  // whole run.
  std::string_view text;
};

// Ordered by number, so that a lookup can stop at the first larger one.
constexpr std::array kErrorMessageTable{
    ErrorMessageRow{1, "NEXT without FOR"},
    ErrorMessageRow{2, "Syntax error"},
    ErrorMessageRow{3, "RETURN without GOSUB"},
    ErrorMessageRow{4, "Out of DATA"},
    ErrorMessageRow{5, "Illegal function call"},
    ErrorMessageRow{6, "Overflow"},
    ErrorMessageRow{7, "Out of memory"},
    ErrorMessageRow{8, "Label not defined"},
    ErrorMessageRow{9, "Subscript out of range"},
    ErrorMessageRow{10, "Duplicate definition"},
    ErrorMessageRow{11, "Division by zero"},
    ErrorMessageRow{12, "Illegal in direct mode"},
    ErrorMessageRow{13, "Type mismatch"},
    ErrorMessageRow{14, "Out of string space"},
    ErrorMessageRow{16, "String formula too complex"},
    ErrorMessageRow{17, "Cannot continue"},
    ErrorMessageRow{18, "Function not defined"},
    ErrorMessageRow{19, "No RESUME"},
    ErrorMessageRow{20, "RESUME without error"},
    ErrorMessageRow{24, "Device timeout"},
    ErrorMessageRow{25, "Device fault"},
    ErrorMessageRow{26, "FOR without NEXT"},
    ErrorMessageRow{27, "Out of paper"},
    ErrorMessageRow{29, "WHILE without WEND"},
    ErrorMessageRow{30, "WEND without WHILE"},
    ErrorMessageRow{33, "Duplicate label"},
    ErrorMessageRow{35, "Subprogram NOT defined"},
    ErrorMessageRow{37, "Argument-count mismatch"},
    ErrorMessageRow{38, "Array NOT defined"},
    ErrorMessageRow{40, "Variable required"},
    ErrorMessageRow{50, "FIELD overflow"},
    ErrorMessageRow{51, "Internal error"},
    ErrorMessageRow{52, "Bad file name or number"},
    ErrorMessageRow{53, "File NOT found"},
    ErrorMessageRow{54, "Bad file mode"},
    ErrorMessageRow{55, "File already open"},
    ErrorMessageRow{56, "FIELD statement active"},
    ErrorMessageRow{57, "Device I/O error"},
    ErrorMessageRow{58, "File already exists"},
    ErrorMessageRow{59, "Bad record length"},
    ErrorMessageRow{61, "Disk full"},
    ErrorMessageRow{62, "Input past end of file"},
    ErrorMessageRow{63, "Bad record number"},
    ErrorMessageRow{64, "Bad file name"},
    ErrorMessageRow{67, "Too many files"},
    ErrorMessageRow{68, "Device unavailable"},
    ErrorMessageRow{69, "Communication-buffer overflow"},
    ErrorMessageRow{70, "Permission denied"},
    ErrorMessageRow{71, "Disk not ready"},
    ErrorMessageRow{72, "Disk-media error"},
    ErrorMessageRow{73, "Feature unavailable"},
    ErrorMessageRow{74, "Rename across disks"},
    ErrorMessageRow{75, "Path/File access error"},
    ErrorMessageRow{76, "Path not found"},
    ErrorMessageRow{80, "Feature removed"},
    ErrorMessageRow{81, "Invalid name"},
    ErrorMessageRow{82, "Table not found"},
    ErrorMessageRow{83, "Index not found"},
    ErrorMessageRow{84, "Invalid column"},
    ErrorMessageRow{85, "No current record"},
    ErrorMessageRow{86, "Duplicate value for unique index"},
    ErrorMessageRow{87, "Invalid operation on null index"},
    ErrorMessageRow{88, "Database needs repair"},
};

// Compares numbers only, so the lookup can pass a probe row with an empty text. The build-time
// check and the search must share this order.
constexpr bool ByNumber(const ErrorMessageRow& a, const ErrorMessageRow& b) { return a.number < b.number; }
// A row added out of order stops the build here; the binary search could otherwise miss rows that
// exist. Equal numbers would pass, and the lookup would then give the first of them.
static_assert(std::is_sorted(kErrorMessageTable.begin(), kErrorMessageTable.end(), ByNumber));

}  // namespace

std::string_view ErrorMessageText(int number) {
  // Finds the first row whose number is not below the one asked for: 53 lands on its own row, 15
  // on the row for 16, and 89 on the end.
  const auto* row = std::lower_bound(kErrorMessageTable.begin(), kErrorMessageTable.end(),
                                     ErrorMessageRow{number, {}}, ByNumber);
  // The end must be ruled out before the row is read. The second test catches gaps: 15 landed on
  // 16, so the answer is empty.
  if (row == kErrorMessageTable.end() || row->number != number) return {};
  return row->text;
}

std::string DescribeFailure(std::string_view detail, int number) {
  std::string text(detail);
  // The colon is added only together with a meaning, so detail "x" gives "x: Overflow (6)" for 6
  // but "x (15)" for 15.
  if (const std::string_view meaning = ErrorMessageText(number); !meaning.empty()) {
    text += ": ";
    text += meaning;
  }
  return text + " (" + std::to_string(number) + ")";
}

}  // namespace tarnwell
