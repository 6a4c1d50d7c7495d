#include "list/import_command.h"

#include "core/run_error.h"
#include "core/shell_quote.h"
#include "fs/file_identity.h"
#include "io/line_writer.h"
#include "list/bbs_table.h"
#include "list/line_checks.h"
#include "list/list_line.h"
#include "list/list_output.h"
#include "list/shown_text.h"
#include "list/source_reader.h"

namespace tarnwell::list {
namespace {

// Reads one file into the table; false when the file could not be read.
bool ImportFile(const std::string& path, const ListRequest& request, BbsTable& table, ImportCounts& counts) {
  const std::string shown = ShownName(path);
  const bool read = ReadSourceFile(path, request.format, [&](const Parsed& parsed, SourcePlace place) {
    const auto tell = [&](const std::string& why) {
      ++counts.faults;
      const std::string where = place.record ? ": record " + std::to_string(place.number) + ": "
                                             : ":" + std::to_string(place.number) + ": ";
      ToStandardError(shown + where + why);
    };
    switch (parsed.kind) {
      case Parsed::Kind::Entry:
        ++counts.read;
        // A field that could not be read is told; the entry goes in without it.
        for (const std::string& fault : parsed.faults) tell(fault);
        table.Add(parsed.entry);
        break;
      case Parsed::Kind::Drop:
        ++counts.read;
        ++counts.dropped[parsed.why];
        break;
      case Parsed::Kind::Fault: tell(parsed.why); break;
      case Parsed::Kind::Skip: break;
    }
  });
  if (!read) Say(ShellQuoted(path) + ": matches none of the formats (see --format in --help)");
  return read;
}

// What check says of a line that the line filters keep from every search but
// the route search (a call sign that begins with a digit, 7M3TJZ).
std::vector<std::string> LineFilterMessages(const std::string& line) {
  std::vector<std::string> messages;
  for (const Finding& finding : LineFilterFindings(line)) messages.push_back(finding.message);
  return messages;
}

}  // namespace

int RunImport(const ListRequest& request) {
  if (!request.outputPath.empty()) {
    for (const std::string& path : request.files) {
      if (SameFile(IdentityOfPath(request.outputPath), IdentityOfPath(path))) {
        Say(ShellQuoted(request.outputPath) + " is the same file as the input " + ShellQuoted(path) +
            "; nothing was written");
        return 2;
      }
    }
  }
  BbsTable table;
  ImportCounts counts;
  bool fileFailed = false;
  for (const std::string& path : request.files) {
    try {
      if (!ImportFile(path, request, table, counts)) fileFailed = true;
    } catch (const RunError& error) {
      Say(error.what());
      fileFailed = true;
    }
  }
  counts.merged = table.merged();
  if (counts.read == 0) {
    Say(DescribeCounts(counts) + "; nothing could be read, so nothing was written");
    return 2;
  }
  const std::vector<Entry> entries = table.Sorted(counts);
  if (entries.empty()) {
    // An empty list would only take the place of one that has BBSs in it.
    Say(DescribeCounts(counts) + "; no BBS is left to write, so nothing was written");
    return 2;
  }
  std::vector<std::string> filtered;
  try {
    ListOutput output(request.outputPath);
    for (const Entry& entry : entries) {
      const std::string line = FormatListLine(entry);
      output.lines().WriteLine(line);
      for (const std::string& message : LineFilterMessages(line))
        filtered.push_back(entry.call + ": " + message);
    }
    output.Commit();
  } catch (const ReaderGone&) {
    throw;
  } catch (const RunError& error) {
    SayFailure(error, request.outputPath.empty() ? "" : "; the file was left as it was");
    return 2;
  }
  counts.written = entries.size();
  // Such a line is written all the same: the route search finds it.
  for (const std::string& message : filtered) Say(message);
  Say(DescribeCounts(counts));
  return fileFailed || counts.faults > 0 ? 1 : 0;
}

}  // namespace tarnwell::list
