/*
 * Holds ErrorMessageText to a full copy of the message table, in both directions. One test demands
 * the exact text for each number in the map, the other an empty text for numbers that are not in
 * it. Both read the same map, so a row added there is at once required by the first and exempted
 * by the second.
 */
#include "core/error_messages.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string_view>

namespace tarnwell {
namespace {

// Every row of the message table, three rows to a line as the table is laid out.
const std::map<int, std::string_view> kExpectedTexts = {
    {1, "NEXT without FOR"},
    {26, "FOR without NEXT"},
    {63, "Bad record number"},
    {2, "Syntax error"},
    {27, "Out of paper"},
    {64, "Bad file name"},
    {3, "RETURN without GOSUB"},
    {29, "WHILE without WEND"},
    {67, "Too many files"},
    {4, "Out of DATA"},
    {30, "WEND without WHILE"},
    {68, "Device unavailable"},
    {5, "Illegal function call"},
    {33, "Duplicate label"},
    {69, "Communication-buffer overflow"},
    {6, "Overflow"},
    {35, "Subprogram NOT defined"},
    {70, "Permission denied"},
    {7, "Out of memory"},
    {37, "Argument-count mismatch"},
    {71, "Disk not ready"},
    {8, "Label not defined"},
    {38, "Array NOT defined"},
    {72, "Disk-media error"},
    {9, "Subscript out of range"},
    {40, "Variable required"},
    {73, "Feature unavailable"},
    {10, "Duplicate definition"},
    {50, "FIELD overflow"},
    {74, "Rename across disks"},
    {11, "Division by zero"},
    {51, "Internal error"},
    {75, "Path/File access error"},
    {12, "Illegal in direct mode"},
    {52, "Bad file name or number"},
    {76, "Path not found"},
    {13, "Type mismatch"},
    {53, "File NOT found"},
    {80, "Feature removed"},
    {14, "Out of string space"},
    {54, "Bad file mode"},
    {81, "Invalid name"},
    {16, "String formula too complex"},
    {55, "File already open"},
    {82, "Table not found"},
    {17, "Cannot continue"},
    {56, "FIELD statement active"},
    {83, "Index not found"},
    {18, "Function not defined"},
    {57, "Device I/O error"},
    {84, "Invalid column"},
    {19, "No RESUME"},
    {58, "File already exists"},
    {85, "No current record"},
    {20, "RESUME without error"},
    {59, "Bad record length"},
    {86, "Duplicate value for unique index"},
    {24, "Device timeout"},
    {61, "Disk full"},
    {87, "Invalid operation on null index"},
    {25, "Device fault"},
    {62, "Input past end of file"},
    {88, "Database needs repair"},
};

TEST(ErrorMessageTextTest, EveryNumberWithARowGivesItsExactText) {
  // The map iterates by ascending number, not in the order written above. Of two rows with the
  // same number only one would be kept, so a repeated number goes unnoticed here.
  for (const auto& [number, text] : kExpectedTexts) {
    // Capitals count in this comparison: 35 and 38 have NOT in capitals, 8 and 18 do not.
    EXPECT_EQ(ErrorMessageText(number), text) << "error number " << number;
  }
}

TEST(ErrorMessageTextTest, NoNumberOutsideTheTableHasAText) {
  // Runs past both ends of the table and through its gaps, such as 0, 15, 21 to 23 and 28.
  for (int number = -5; number <= 300; ++number) {
    if (kExpectedTexts.count(number) != 0) continue;
    EXPECT_EQ(ErrorMessageText(number), "") << "error number " << number;
  }
  // Far values and both ends of int, where a lookup that used the number as an index without a
  // range check would leave its table.
  for (int number : {1000, 65536, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
    EXPECT_EQ(ErrorMessageText(number), "") << "error number " << number;
  }
}

}  // namespace
}  // namespace tarnwell
