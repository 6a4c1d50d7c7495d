#include "list/import_command.h"

#include <cstdio>

#include "core/shell_quote.h"
#include "fs/file_identity.h"
#include "list/bbs_table.h"
#include "list/input_file.h"
#include "list/list_line.h"
#include "list/source_reader.h"

namespace tarnwell::list {
namespace {

void Say(const std::string& text) { std::fprintf(stderr, "tarnwell-list: %s\n", text.c_str()); }

// Reads one file into the table; false when the file could not be read.
bool ImportFile(const std::string& path, const ListRequest& request, BbsTable& table, ImportCounts& counts) {
  const std::string shown = ShownName(path);
  const bool read = ReadSourceFile(path, request.format, [&](const Parsed& parsed, SourcePlace place) {
    switch (parsed.kind) {
      case Parsed::Kind::Entry:
        ++counts.read;
        table.Add(parsed.entry);
        break;
      case Parsed::Kind::Drop:
        ++counts.read;
        ++counts.dropped[parsed.why];
        break;
      case Parsed::Kind::Fault: {
        ++counts.faults;
        const std::string where = place.record ? ": record " + std::to_string(place.number) + ": "
                                               : ":" + std::to_string(place.number) + ": ";
        std::fprintf(stderr, "%s%s%s\n", shown.c_str(), where.c_str(), parsed.why.c_str());
        break;
      }
      case Parsed::Kind::Skip: break;
    }
  });
  if (!read) Say(ShellQuoted(path) + ": matches none of the formats (see --format in --help)");
  return read;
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
    } catch (const FileError& error) {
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
  try {
    OutputFile output(request.outputPath);
    for (const Entry& entry : entries) output.WriteLine(FormatListLine(entry));
    output.Close();
  } catch (const FileError& error) {
    Say(error.what());
    return 2;
  }
  counts.written = entries.size();
  Say(DescribeCounts(counts));
  return fileFailed || counts.faults > 0 ? 1 : 0;
}

}  // namespace tarnwell::list
