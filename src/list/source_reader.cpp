#include "list/source_reader.h"

#include <vector>

#include "list/header_line.h"
#include "list/hroute_line.h"
#include "list/list_line.h"
#include "list/wp_cfg_reader.h"
#include "list/wp_sys_record.h"
#include "list/wp_update_line.h"
#include "list/wpagebbs_line.h"

namespace tarnwell::list {
namespace {

using Take = std::function<void(const Parsed&, SourcePlace)>;

void ReadWpSys(InputFile& file, const Take& take) {
  const std::string head = file.Peek(kWpSysLongRecord * 64);
  const std::size_t size =
      ChooseWpSysRecordSize(file.size(), {reinterpret_cast<const unsigned char*>(head.data()), head.size()});
  std::vector<unsigned char> record(size);
  for (std::size_t number = 1;; ++number) {
    const std::size_t got = file.Read(record);
    if (got == 0) break;
    if (got < size) {
      take(Parsed::Faulty("a partial record of " + std::to_string(got) + " bytes at the end (records of " +
                          std::to_string(size) + ")"),
           {true, number});
      break;
    }
    Parsed parsed = ParseWpSysRecord(record);
    // The first record may be a header of the file rather than an entry.
    if (number == 1 && parsed.kind == Parsed::Kind::Fault) continue;
    take(parsed, {true, number});
  }
}

void ReadWpCfg(InputFile& file, const Take& take) {
  WpCfgReader reader;
  std::string line;
  LineEnd end;
  for (std::size_t number = 1; file.NextLine(line, end); ++number) {
    if (std::optional<Parsed> parsed = reader.Feed(line)) {
      take(*parsed, {false, parsed->kind == Parsed::Kind::Fault ? number : reader.groupLine()});
    }
  }
  if (std::optional<Parsed> parsed = reader.Finish()) take(*parsed, {false, reader.groupLine()});
}

Parsed ReadMessageLine(std::string_view line) {
  if (LooksLikeHeader(line)) return ParseHeaderLine(line);
  return ParseWpUpdateLine(line);
}

}  // namespace

void ReadSource(InputFile& file, SourceFormat format, const Take& take) {
  if (format == SourceFormat::WpSys) return ReadWpSys(file, take);
  if (format == SourceFormat::WpCfg) return ReadWpCfg(file, take);
  Parsed (*parse)(std::string_view) = nullptr;
  switch (format) {
    case SourceFormat::WpUpdates: parse = ParseWpUpdateLine; break;
    case SourceFormat::Messages: parse = ReadMessageLine; break;
    case SourceFormat::Hroute: parse = ParseHrouteLine; break;
    case SourceFormat::Wpagebbs: parse = ParseWpagebbsLine; break;
    case SourceFormat::List: parse = ParseListLine; break;
    case SourceFormat::WpSys:
    case SourceFormat::WpCfg: break;
  }
  std::string line;
  LineEnd end;
  for (std::size_t number = 1; file.NextLine(line, end); ++number) take(parse(line), {false, number});
}

bool ReadSourceFile(const std::string& path, std::optional<SourceFormat> format, const Take& take) {
  InputFile file(path);
  if (!format) format = DetectFormat(file.Peek(1 << 16));
  if (!format) return false;
  ReadSource(file, *format, take);
  return true;
}

}  // namespace tarnwell::list
