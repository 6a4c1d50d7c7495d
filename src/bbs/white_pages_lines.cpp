/*
 * Reads the white pages file into a BBS table and formats its sorted entries as list lines, either
 * directly or through a future that WhitePagesReading starts.
 */
#include "bbs/white_pages_lines.h"

#include <exception>
#include <system_error>

#include "bbs/server_log.h"
#include "bbs/source_unavailable.h"
#include "core/error_messages.h"
#include "core/run_error.h"
#include "core/shell_quote.h"
#include "list/bbs_table.h"
#include "list/list_line.h"
#include "list/source_reader.h"

namespace tarnwell::bbs {

std::vector<std::string> WhitePagesLines(const std::string& path) {
  list::BbsTable table;
  try {
    list::ReadSourceFile(path, list::SourceFormat::WpSys, [&table](const list::Parsed& parsed, list::SourcePlace) {
      if (parsed.kind == list::Parsed::Kind::Entry) table.Add(parsed.entry);
    });
  } catch (const RunError& failure) {
    throw SourceUnavailable("the white pages " + DescribeFailure(failure));
  } catch (const std::runtime_error& failure) {
    throw SourceUnavailable("the white pages " + ShellQuoted(path) + ": " + failure.what());
  }
  list::ImportCounts counts;
  std::vector<std::string> lines;
  for (const list::Entry& entry : table.Sorted(counts)) lines.push_back(list::FormatListLine(entry));
  return lines;
}

WhitePagesReading::WhitePagesReading(const std::string& path) {
  try {
    // std::async copies path, so the caller's string may go away; an exception from the reading is
    // kept in the future and thrown when its result is taken.
    lines_ = std::async(std::launch::async, WhitePagesLines, path);
  } catch (const std::system_error&) {
    // When no thread can be started, the same work runs later, in the thread that first asks for
    // the result.
    lines_ = std::async(std::launch::deferred, WhitePagesLines, path);
  }
}

}  // namespace tarnwell::bbs
