#include "list/check_command.h"

#include <unistd.h>

#include "core/run_error.h"
#include "core/shell_quote.h"
#include "fs/file_identity.h"
#include "io/line_reader.h"
#include "io/line_writer.h"
#include "list/line_checks.h"
#include "list/list_fixer.h"
#include "list/list_output.h"
#include "list/shown_text.h"

namespace tarnwell::list {
namespace {

using LineEnd = LineReader::LineEnd;

std::string ReportLine(const std::string& where, std::string_view call, const std::string& message) {
  std::string line = where + ": ";
  if (!call.empty()) {
    line += call;
    line += ": ";
  }
  line += message;
  return line;
}

struct LineEndCounts {
  std::size_t crlf = 0;
  std::size_t other = 0;
};

LineEndCounts CountLineEnds(const std::string& path) {
  LineReader file = LineReader::Open(path);
  LineEndCounts counts;
  std::string_view line;
  LineEnd end;
  while (file.Next(line, end)) {
    if (end == LineEnd::CrLf)
      ++counts.crlf;
    else if (end != LineEnd::None)
      ++counts.other;
  }
  return counts;
}

// The findings of one list, on `out`; the count of them.
std::size_t CheckList(const std::string& path, LineWriter& out) {
  const LineEndCounts ends = CountLineEnds(path);
  const std::string shown = ShownName(path);
  std::size_t findings = 0;
  if (ends.crlf < ends.other) {
    out.WriteLine(ReportLine(shown + ":1", {},
                             "the lines do not end with CR LF: the interactive search reads such lines as one"));
    ++findings;
  }
  LineReader file = LineReader::Open(path);
  DuplicateCalls duplicates;
  std::string_view line;
  LineEnd end;
  for (std::size_t number = 1; file.Next(line, end); ++number) {
    const std::string where = shown + ":" + std::to_string(number);
    std::vector<Finding> found;
    if (!IsCommentOrBlank(line)) {
      found = CheckLine(line);
      const LineFields fields = CutLine(line);
      for (Finding& finding : duplicates.See(fields.call, fields.route, number))
        found.push_back(std::move(finding));
    }
    if (ends.crlf >= ends.other && end != LineEnd::CrLf && end != LineEnd::None) {
      found.push_back({FindingKind::LineEnd,
                       std::string(end == LineEnd::Lf ? "ends with LF alone" : "ends with CR alone") +
                           ", where the other lines end with CR LF"});
    }
    const std::string_view call = IsCommentOrBlank(line) ? std::string_view() : CutLine(line).call;
    for (const Finding& finding : found) out.WriteLine(ReportLine(where, call, finding.message));
    findings += found.size();
  }
  return findings;
}

int FixLists(const ListRequest& request) {
  for (const std::string& path : request.files) {
    if (!request.outputPath.empty() && SameFile(IdentityOfPath(request.outputPath), IdentityOfPath(path))) {
      Say(ShellQuoted(request.outputPath) + " is the same file as the list " + ShellQuoted(path) +
          "; nothing was written");
      return 2;
    }
  }
  ListFixer fixer;
  try {
    for (const std::string& path : request.files) {
      LineReader file = LineReader::Open(path);
      const std::string shown = ShownName(path);
      std::string_view line;
      for (std::size_t number = 1; file.Next(line); ++number) {
        fixer.AddLine(line, shown + ":" + std::to_string(number));
      }
    }
  } catch (const RunError& error) {
    Say(std::string(error.what()) + "; nothing was written");
    return 2;
  }
  const ListFixer::Result result = fixer.Finish();
  try {
    ListOutput output(request.outputPath);
    for (const std::string& line : result.lines) output.lines().WriteLine(line);
    output.Commit();
  } catch (const ReaderGone&) {
    throw;
  } catch (const RunError& error) {
    SayFailure(error, request.outputPath.empty() ? "" : "; the file was left as it was");
    return 2;
  }
  bool left = false;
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
      findings += CheckList(path, out);
    } catch (const ReaderGone&) {
      throw;
    } catch (const RunError& error) {
      out.Flush();
      Say(error.what());
      failed = true;
    }
  }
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
