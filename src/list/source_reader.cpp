#include "list/source_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "io/line_reader.h"
#include "io/read_bytes.h"
#include "list/header_line.h"
#include "list/hroute_line.h"
#include "list/list_line.h"
#include "list/route.h"
#include "list/wp_cfg_reader.h"
#include "list/wp_sys_record.h"
#include "list/wp_update_line.h"
#include "list/wpagebbs_line.h"

namespace tarnwell::list {
namespace {

using Take = std::function<void(const Parsed&, SourcePlace)>;

constexpr std::size_t kDetectionBytes = std::size_t{1} << 16;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kLongestLine = kLongestEntryLine;
// Binary white-pages records read at a time.
constexpr std::size_t kWpSysRecordsARead = 256;

enum class Got { Line, TooLong, End };

// The next line of a text source as its reader takes it: the first one
// without a UTF-8 byte-order mark, which an editor may have put there.
Got NextLine(LineReader& file, std::size_t number, std::string_view& line) {
  if (!file.Next(line)) return Got::End;
  if (number == 1 && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
  return file.cut() ? Got::TooLong : Got::Line;
}

Parsed TooLong() {
  return Parsed::Faulty("longer than " + std::to_string(kLongestLine) +
                        " bytes, which no entry is; not read");
}

void ReadWpSys(LineReader& file, const Take& take) {
  const int fd = file.descriptor();
  struct stat info {};
  const std::uintmax_t fileSize = ::fstat(fd, &info) == 0 ? static_cast<std::uintmax_t>(info.st_size) : 0;
  const std::string head = PeekBytes(fd, kWpSysLongRecord * 64, file.name());
  const std::size_t size =
      ChooseWpSysRecordSize(fileSize, {reinterpret_cast<const unsigned char*>(head.data()), head.size()});
  // Many records a read: one system call a record cost more than parsing
  // them (10,000 records in 10,000 reads took 5.7 ms).
  std::vector<unsigned char> block(size * kWpSysRecordsARead);
  std::size_t number = 1;
  for (;;) {
    const std::size_t got = ReadBytes(fd, block, file.name());
    const std::size_t whole = got / size;
    for (std::size_t i = 0; i < whole; ++i, ++number) {
      const std::span<const unsigned char> record(block.data() + i * size, size);
      Parsed parsed = ParseWpSysRecord(record);
      // The first record may be a header of the file rather than an entry;
      // one that holds a call sign is an entry, and its faults are told.
      if (number == 1 && parsed.kind == Parsed::Kind::Fault && !HoldsCallSign(record)) continue;
      take(parsed, {true, number});
    }
    if (got % size != 0) {
      take(Parsed::Faulty("a partial record of " + std::to_string(got % size) +
                          " bytes at the end (records of " + std::to_string(size) + ")"),
           {true, number});
      break;
    }
    if (got < block.size()) break;
  }
}

void ReadWpCfg(LineReader& file, const Take& take) {
  WpCfgReader reader;
  std::string_view line;
  Got got;
  for (std::size_t number = 1; (got = NextLine(file, number, line)) != Got::End; ++number) {
    if (got == Got::TooLong) {
      take(TooLong(), {false, number});
      continue;
    }
    if (std::optional<Parsed> parsed = reader.Feed(line)) {
      take(*parsed, {false, parsed->kind == Parsed::Kind::Fault ? number : reader.groupLine()});
    }
  }
  if (std::optional<Parsed> parsed = reader.Finish()) take(*parsed, {false, reader.groupLine()});
}

bool IsLetterOrDigit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// A list line names its BBS as the other sources do: by its call, letters
// and digits, which loses its SSID. Anything else there (a "." or "*") the
// searches would read otherwise.
Parsed ReadListLine(std::string_view line) {
  Parsed parsed = ParseListLine(line);
  if (parsed.kind != Parsed::Kind::Entry) return parsed;
  Entry& entry = parsed.entry;
  entry.call = std::string(WithoutSsid(entry.call));
  if (!std::all_of(entry.call.begin(), entry.call.end(), IsLetterOrDigit))
    return Parsed::Faulty("the BBS " + entry.call + " is no call sign");
  std::erase_if(entry.route, [&](const std::string& part) { return WithoutSsid(part) == entry.call; });
  if (entry.route.empty() && entry.grid.empty()) return Parsed::Faulty("no route after the call sign");
  return parsed;
}

Parsed ReadMessageLine(std::string_view line) {
  if (LooksLikeHeader(line)) return ParseHeaderLine(line);
  return ParseWpUpdateLine(line);
}

void ReadLines(LineReader& file, Parsed (*parse)(std::string_view), const Take& take) {
  std::string_view line;
  Got got;
  for (std::size_t number = 1; (got = NextLine(file, number, line)) != Got::End; ++number) {
    // Of a line cut at the limit its first bytes tell whether it was meant
    // as an entry (a long line of a message's text is no fault).
    const Parsed parsed = parse(line);
    take(got == Got::TooLong && parsed.kind != Parsed::Kind::Skip ? TooLong() : parsed, {false, number});
  }
}

void ReadSource(LineReader& file, SourceFormat format, const Take& take) {
  switch (format) {
    case SourceFormat::WpSys: return ReadWpSys(file, take);
    case SourceFormat::WpCfg: return ReadWpCfg(file, take);
    case SourceFormat::WpUpdates: return ReadLines(file, ParseWpUpdateLine, take);
    case SourceFormat::Messages: return ReadLines(file, ReadMessageLine, take);
    case SourceFormat::Hroute: return ReadLines(file, ParseHrouteLine, take);
    case SourceFormat::Wpagebbs: return ReadLines(file, ParseWpagebbsLine, take);
    case SourceFormat::List: return ReadLines(file, ReadListLine, take);
  }
}

}  // namespace

bool ReadSourceFile(const std::string& path, std::optional<SourceFormat> format, const Take& take) {
  LineReader file = LineReader::Open(path);
  file.LimitLines(kLongestLine);
  if (!format) format = DetectFormat(PeekBytes(file.descriptor(), kDetectionBytes, file.name()));
  if (!format) return false;
  ReadSource(file, *format, take);
  return true;
}

}  // namespace tarnwell::list
