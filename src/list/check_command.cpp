/*
 * Checks lists line by line, or writes them anew as one corrected list. RunCheck hands a fix
 * request to FixLists; otherwise it runs CheckList on each file, with one writer on standard
 * output shared by them. FixLists reads every list into a ListFixer before it opens the output,
 * and reports on standard error after the output is committed. In both modes an error outranks
 * findings in the status.
 */
#include "list/check_command.h"

#include <unistd.h>

#include <optional>

#include "core/run_error.h"
#include "core/shell_quote.h"
#include "fs/file_identity.h"
#include "io/line_reader.h"
#include "io/line_writer.h"
#include "list/line_checks.h"
#include "list/list_fixer.h"
#include "list/list_output.h"
#include "list/shown_text.h"
#include "list/source_reader.h"

namespace tarnwell::list {
namespace {

using LineEnd = LineReader::LineEnd;

constexpr const char* kTooLong = "longer than 4096 bytes, which no entry is: the line is not read";
static_assert(kLongestEntryLine == 4096, "the message names the limit");

// Gives "where: call: message", or "where: message" for a line without a call, such as one too
// long to be read.
std::string ReportLine(const std::string& where, std::string_view call, const std::string& message) {
  std::string line = where + ": ";
  if (!call.empty()) {
    line += call;
    line += ": ";
  }
  line += message;
  return line;
}

// The findings of one list, on `out`; the count of them. The lines are cut
// as the searches cut them (LineReader: at CR LF, CR or LF alike), so a line
// end is never a finding.
std::size_t CheckList(const std::string& path, LineWriter& out) {
  const std::string shown = ShownName(path);
  std::size_t findings = 0;
  LineReader file = LineReader::Open(path);
  file.LimitLines(kLongestEntryLine);
  // Made anew for each list, so a call that stands in two lists is not reported as a duplicate.
  DuplicateCalls duplicates;
  std::string_view line;
  // The number goes up for lines that are cut, commented or blank too, so it matches the line in
  // the file.
  for (std::size_t number = 1; file.Next(line); ++number) {
    const std::string where = shown + ":" + std::to_string(number);
    if (file.cut()) {
      out.WriteLine(ReportLine(where, {}, kTooLong));
      ++findings;
      continue;
    }
    std::vector<Finding> found;
    if (!IsCommentOrBlank(line)) {
      found = CheckLine(line);
      for (Finding& finding : duplicates.See(line, number)) found.push_back(std::move(finding));
    }
    const std::string_view call = IsCommentOrBlank(line) ? std::string_view() : CutLine(line).call;
    for (const Finding& finding : found) out.WriteLine(ReportLine(where, call, finding.message));
    findings += found.size();
  }
  return findings;
}

// What --fix tells of a list's line ends: the new list ends every line with
// CR LF.
std::optional<FixReport> LineEndsOf(const std::string& shown, std::size_t lf, std::size_t cr) {
  // A list with only CR LF ends gets no report. With lf 3 and cr 1 the text is "mended: 3 lines
  // ended with LF alone, 1 line ended with CR alone; every line ends with CR LF now".
  if (lf + cr == 0) return std::nullopt;
  std::string text = "mended: ";
  if (lf > 0) text += std::to_string(lf) + (lf == 1 ? " line ended" : " lines ended") + " with LF alone";
  if (lf > 0 && cr > 0) text += ", ";
  if (cr > 0) text += std::to_string(cr) + (cr == 1 ? " line ended" : " lines ended") + " with CR alone";
  return FixReport{shown, {}, text + "; every line ends with CR LF now", false};
}

int FixLists(const ListRequest& request) {
  for (const std::string& path : request.files) {
    // Compared by file identity, since two different paths can name one file. The check runs over
    // all lists before the first is read.
    if (!request.outputPath.empty() && SameFile(IdentityOfPath(request.outputPath), IdentityOfPath(path))) {
      Say(ShellQuoted(request.outputPath) + " is the same file as the list " + ShellQuoted(path) +
          "; nothing was written");
      return 2;
    }
  }
  ListFixer fixer;
  std::vector<FixReport> lineEnds;
  std::vector<FixReport> tooLong;
  // One list that cannot be read ends the run here, before the output is opened; a list made from
  // only some of the sources is never written.
  try {
    for (const std::string& path : request.files) {
      LineReader file = LineReader::Open(path);
      file.LimitLines(kLongestEntryLine);
      const std::string shown = ShownName(path);
      std::string_view line;
      LineEnd end;
      std::size_t lf = 0;
      std::size_t cr = 0;
      for (std::size_t number = 1; file.Next(line, end); ++number) {
        const std::string where = shown + ":" + std::to_string(number);
        // Leaving the round here also keeps the line's end out of the LF and CR counts, which
        // cover only lines that are written again.
        if (file.cut()) {
          // Never held whole, so not written again.
          tooLong.push_back({where, {}, std::string("left out: ") + kTooLong, true});
          continue;
        }
        fixer.AddLine(line, where);
        lf += end == LineEnd::Lf ? 1 : 0;
        cr += end == LineEnd::Cr ? 1 : 0;
      }
      if (const std::optional<FixReport> report = LineEndsOf(shown, lf, cr)) lineEnds.push_back(*report);
    }
  } catch (const RunError& error) {
    Say(std::string(error.what()) + "; nothing was written");
    return 2;
  }
  const ListFixer::Result result = fixer.Finish();
  try {
    ListOutput output(request.outputPath);
    for (const std::string& line : result.lines) output.lines().WriteLine(line);
    // Has to come before the reports below: they say what was mended, which holds only once the
    // new list is in place.
    output.Commit();
  } catch (const ReaderGone&) {
    // Caught ahead of RunError so that it goes on to the caller instead of turning into status 2.
    throw;
  } catch (const RunError& error) {
    SayFailure(error, request.outputPath.empty() ? "" : "; the file was left as it was");
    return 2;
  }
  // Line ends never raise the status, as they are always mended. A line left out for its length
  // does, and so does a fixer report marked as left.
  bool left = false;
  for (const FixReport& report : lineEnds)
    ToStandardError(ReportLine(report.where, report.call, report.text));
  for (const FixReport& report : tooLong) {
    ToStandardError(ReportLine(report.where, report.call, report.text));
    left = true;
  }
  for (const FixReport& report : result.reports) {
    ToStandardError(ReportLine(report.where, report.call, report.text));
    left = left || report.left;
  }
  return left ? 1 : 0;
}

}  // namespace

int RunCheck(const ListRequest& request) {
  if (request.fix) return FixLists(request);
  std::size_t findings = 0;
  bool failed = false;
  LineWriter out = LineWriter::Wrap(STDOUT_FILENO, "standard output", LineWriter::LineEnd::Lf);
  for (const std::string& path : request.files) {
    try {
      // A list that fails part way adds nothing to the count, though its findings may already be
      // written; the status is 2 then in any case.
      findings += CheckList(path, out);
    } catch (const ReaderGone&) {
      throw;
    } catch (const RunError& error) {
      // Sends out the findings so far before the error is told, so the two come in order on a
      // shared terminal. The remaining lists are still checked.
      out.Flush();
      Say(error.what());
      failed = true;
    }
  }
  // Closed explicitly because buffered findings may fail to go out only now, and that must give 2
  // rather than 0 or 1.
  try {
    out.Close();
  } catch (const ReaderGone&) {
    throw;
  } catch (const RunError& error) {
    SayFailure(error);
    failed = true;
  }
  if (failed) return 2;
  return findings > 0 ? 1 : 0;
}

}  // namespace tarnwell::list
