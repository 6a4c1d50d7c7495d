/*
 * Carries out the check action in one of two ways. Without the fix flag each list is read twice,
 * once to count its line ends and once to gather findings per line, which go to standard output.
 * With it, the lines of all lists pass through one ListFixer, and the result is written only after
 * the whole input has been read; the reports follow on standard error. Both ways turn their
 * outcome into the exit status, where an error outranks findings.
 */
#include "list/check_command.h"

#include <cstdio>

#include "core/shell_quote.h"
#include "fs/file_identity.h"
#include "list/input_file.h"
#include "list/line_checks.h"
#include "list/list_fixer.h"

namespace tarnwell::list {
namespace {

void Say(const std::string& text) { std::fprintf(stderr, "tarnwell-list: %s\n", text.c_str()); }

void Report(std::FILE* to, const std::string& where, std::string_view call, const std::string& message) {
  std::string line = where + ": ";
  if (!call.empty()) {
    line += call;
    line += ": ";
  }
  line += message;
  line += '\n';
  std::fputs(line.c_str(), to);
}

struct LineEndCounts {
  std::size_t crlf = 0;
  std::size_t other = 0;
};

// Makes a pass of its own over the file. A last line without an end counts on neither side, so it
// cannot tip the majority.
LineEndCounts CountLineEnds(const std::string& path) {
  InputFile file(path);
  LineEndCounts counts;
  std::string line;
  LineEnd end;
  while (file.NextLine(line, end)) {
    if (end == LineEnd::CrLf)
      ++counts.crlf;
    else if (end != LineEnd::None)
      ++counts.other;
  }
  return counts;
}

// The findings of one list; the count of them.
std::size_t CheckList(const std::string& path) {
  const LineEndCounts ends = CountLineEnds(path);
  const std::string shown = ShownName(path);
  std::size_t findings = 0;
  // Two CR LF against five others give this single finding for the whole file; two against two
  // give none here, and the loop below names the two odd lines instead.
  if (ends.crlf < ends.other) {
    Report(stdout, shown + ":1", {},
           "the lines do not end with CR LF: the interactive search reads such lines as one");
    ++findings;
  }
  InputFile file(path);
  DuplicateCalls duplicates;
  std::string line;
  LineEnd end;
  for (std::size_t number = 1; file.NextLine(line, end); ++number) {
    const std::string where = shown + ":" + std::to_string(number);
    std::vector<Finding> found;
    if (!IsCommentOrBlank(line)) {
      found = CheckLine(line);
      const LineFields fields = CutLine(line);
      // See stores what it is given, so it may be called just once per line; a second call would
      // report the line as its own duplicate.
      for (Finding& finding : duplicates.See(fields.call, fields.route, number))
        found.push_back(std::move(finding));
    }
    if (ends.crlf >= ends.other && end != LineEnd::CrLf && end != LineEnd::None) {
      found.push_back({FindingKind::LineEnd,
                       std::string(end == LineEnd::Lf ? "ends with LF alone" : "ends with CR alone") +
                           ", where the other lines end with CR LF"});
    }
    const std::string_view call = IsCommentOrBlank(line) ? std::string_view() : CutLine(line).call;
    for (const Finding& finding : found) Report(stdout, where, call, finding.message);
    findings += found.size();
  }
  return findings;
}

int FixLists(const ListRequest& request) {
  for (const std::string& path : request.files) {
    // Compared before anything is opened, since opening the output empties it and would destroy
    // the list still to be read.
    if (!request.outputPath.empty() && SameFile(IdentityOfPath(request.outputPath), IdentityOfPath(path))) {
      Say(ShellQuoted(request.outputPath) + " is the same file as the list " + ShellQuoted(path) +
          "; nothing was written");
      return 2;
    }
  }
  ListFixer fixer;
  try {
    for (const std::string& path : request.files) {
      InputFile file(path);
      const std::string shown = ShownName(path);
      std::string line;
      LineEnd end;
      for (std::size_t number = 1; file.NextLine(line, end); ++number) {
        fixer.AddLine(line, shown + ":" + std::to_string(number));
      }
    }
  } catch (const FileError& error) {
    Say(std::string(error.what()) + "; nothing was written");
    return 2;
  }
  const ListFixer::Result result = fixer.Finish();
  try {
    OutputFile output(request.outputPath);
    for (const std::string& line : result.lines) output.WriteLine(line);
    output.Close();
  } catch (const FileError& error) {
    Say(error.what());
    return 2;
  }
  bool left = false;
  for (const FixReport& report : result.reports) {
    Report(stderr, report.where, report.call, report.text);
    left = left || report.left;
  }
  return left ? 1 : 0;
}

}  // namespace

int RunCheck(const ListRequest& request) {
  std::fflush(stdout);
  if (request.fix) return FixLists(request);
  std::size_t findings = 0;
  bool failed = false;
  for (const std::string& path : request.files) {
    try {
      findings += CheckList(path);
    } catch (const FileError& error) {
      // Pushes out the findings printed so far, so that the error message does not overtake them
      // where both streams share a terminal.
      std::fflush(stdout);
      Say(error.what());
      failed = true;
    }
  }
  // Buffered output may fail only here, for instance on a full disk, and must then not pass for a
  // clean list.
  if (std::fflush(stdout) != 0) failed = true;
  if (failed) return 2;
  return findings > 0 ? 1 : 0;
}

}  // namespace tarnwell::list
