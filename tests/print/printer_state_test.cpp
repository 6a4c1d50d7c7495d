/*
 * Table-driven checks of how a printer's condition and an IPP status code become error numbers,
 * with 0 for no error. Each table row becomes one test: googletest hands it to the fixture, the
 * TEST_P body passes its input to the mapping and compares the answer with the row's number. Two
 * plain tests cover the trimming of reason keywords and the wording of a condition. The tests
 * share no state, so they may run in any order.
 */
#include "print/printer_state.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/case_name.h"

namespace tarnwell {
namespace {

using Condition = PrinterCondition;

struct StateCase {
  const char* name;
  // Filled by position in the table, so the rows depend on the member order state, acceptingJobs,
  // reasons.
  Condition condition;
  int number;
};

// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// StateCase; without it a failing row would be shown as raw bytes.
void PrintTo(const StateCase& c, std::ostream* out) { *out << c.name; }

class PrinterStateTest : public ::testing::TestWithParam<StateCase> {};

TEST_P(PrinterStateTest, MapsToItsErrorNumber) {
  EXPECT_EQ(ErrorNumberFromPrinterCondition(GetParam().condition), GetParam().number);
}

// The severity suffix matters differently by reason: media-empty gives 27 bare or as an error but
// 0 as a report, while offline gives 24 even as a report. A reason without a number of its own
// gives 57 as an error and 0 as a warning. In PaperWinsOverCover the cover reason is listed first,
// yet 27 is expected, so rank decides and not list order.
INSTANTIATE_TEST_SUITE_P(
    Conditions, PrinterStateTest,
    ::testing::Values(
        StateCase{"IdleWithNone", {Condition::kIdle, true, {"none"}}, 0},
        StateCase{"ProcessingWithNoReasons", {Condition::kProcessing, true, {}}, 0},
        StateCase{"MediaEmptyError", {Condition::kIdle, true, {"media-empty-error"}}, 27},
        StateCase{"MediaNeededWarning", {Condition::kIdle, true, {"media-needed-warning"}}, 27},
        StateCase{"MediaEmptyBare", {Condition::kIdle, true, {"media-empty"}}, 27},
        StateCase{"MediaEmptyReportIsOnlyNews", {Condition::kIdle, true, {"media-empty-report"}}, 0},
        StateCase{"MediaLowIsNoFault", {Condition::kIdle, true, {"media-low-warning"}}, 0},
        StateCase{"CoverOpen", {Condition::kIdle, true, {"cover-open-error"}}, 25},
        StateCase{"MediaJam", {Condition::kProcessing, true, {"media-jam-error"}}, 25},
        StateCase{"TonerEmpty", {Condition::kIdle, true, {"toner-empty-error"}}, 25},
        StateCase{"MarkerSupplyEmpty", {Condition::kIdle, true, {"marker-supply-empty-warning"}}, 25},
        StateCase{"InputTrayMissing", {Condition::kIdle, true, {"input-tray-missing-error"}}, 25},
        StateCase{"TonerLowIsNoFault", {Condition::kIdle, true, {"toner-low-report"}}, 0},
        StateCase{"StoppedWithPaused", {Condition::kStopped, true, {"paused"}}, 24},
        StateCase{"StoppedWithoutReason", {Condition::kStopped, true, {"none"}}, 24},
        StateCase{"NotAcceptingJobs", {Condition::kIdle, false, {"none"}}, 24},
        StateCase{"OfflineReportOfAnUnreachablePrinter", {Condition::kIdle, true, {"offline-report"}}, 24},
        StateCase{"TimedOut", {Condition::kIdle, true, {"timed-out-error"}}, 24},
        StateCase{"OtherError", {Condition::kIdle, true, {"spool-area-full-error"}}, 57},
        StateCase{"OtherWarningIsNoFault", {Condition::kIdle, true, {"cups-missing-filter-warning"}}, 0},
        // Several at once: paper before a fault, a fault before not ready,
        // not ready before another error.
        StateCase{
            "PaperWinsOverCover", {Condition::kStopped, true, {"cover-open-error", "media-empty-error"}}, 27},
        StateCase{"CoverWinsOverStopped", {Condition::kStopped, false, {"paused", "cover-open-error"}}, 25},
        StateCase{"StoppedWinsOverOtherError", {Condition::kStopped, true, {"spool-area-full-error"}}, 24}),
    test::CaseName());

struct StatusCase {
  const char* name;
  int status;
  int number;
};

void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }

// A fixture of its own, since a parameterized suite is bound to one parameter type.
class IppStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(IppStatusTest, MapsToItsErrorNumber) {
  EXPECT_EQ(ErrorNumberFromIppStatus(GetParam().status), GetParam().number);
}

// Neighbouring codes differ, so a whole range cannot share one number: 0x0506 and 0x0507 give 24,
// but 0x0500 and 0x0502 give 57. The row for 0x0001 shows that success is not only the value zero.
INSTANTIATE_TEST_SUITE_P(
    Statuses, IppStatusTest,
    ::testing::Values(StatusCase{"SuccessfulOk", 0x0000, 0}, StatusCase{"OkIgnoredOrSubstituted", 0x0001, 0},
                      StatusCase{"NotFound", 0x0406, 68}, StatusCase{"NotAcceptingJobs", 0x0506, 24},
                      StatusCase{"Busy", 0x0507, 24}, StatusCase{"ServiceUnavailable", 0x0502, 57},
                      StatusCase{"InternalError", 0x0500, 57}, StatusCase{"Forbidden", 0x0401, 57},
                      StatusCase{"DocumentFormatNotSupported", 0x040a, 57}),
    test::CaseName());

TEST(ReasonKeywordTest, DropsOnlyASeveritySuffix) {
  EXPECT_EQ(ReasonKeyword("media-empty-error"), "media-empty");
  EXPECT_EQ(ReasonKeyword("offline-report"), "offline");
  EXPECT_EQ(ReasonKeyword("toner-low-warning"), "toner-low");
  EXPECT_EQ(ReasonKeyword("paused"), "paused");
  // A keyword that is nothing but a suffix stays whole, rather than becoming empty.
  EXPECT_EQ(ReasonKeyword("-error"), "-error");
}

TEST(DescribePrinterConditionTest, StateFirstThenEveryReasonButNone) {
  using C = PrinterCondition;
  EXPECT_EQ(DescribePrinterCondition({.state = C::kStopped, .acceptingJobs = true, .reasons = {"paused"}}),
            "disabled, paused");
  EXPECT_EQ(DescribePrinterCondition({.state = C::kIdle, .acceptingJobs = false, .reasons = {"none"}}),
            "not accepting jobs");
  // Reasons keep their given order and their severity suffix here, unlike in ReasonKeyword.
  EXPECT_EQ(DescribePrinterCondition({.state = C::kStopped,
                                      .acceptingJobs = false,
                                      .reasons = {"media-empty-error", "cover-open-error"}}),
            "disabled, not accepting jobs, media-empty-error, cover-open-error");
  // Processing adds no word, and "none" is left out, so nothing remains to join.
  EXPECT_EQ(DescribePrinterCondition({.state = C::kProcessing, .acceptingJobs = true, .reasons = {"none"}}),
            "");
}

}  // namespace
}  // namespace tarnwell
