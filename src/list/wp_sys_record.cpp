/*
 * Recognises and reads the fixed-size records of a binary WP.SYS file. LooksLikeWpSys tests the
 * first bytes of a file at both record sizes, ChooseWpSysRecordSize settles on one size, and
 * ParseWpSysRecord turns one record into an entry. No state is kept between calls; the length of
 * the span passed in selects 4-byte or 8-byte times. Offsets are not checked against that length,
 * so a record must be passed whole.
 */
#include "list/wp_sys_record.h"

#include <string_view>

#include "list/route.h"
#include "list/white_pages_entry.h"

namespace tarnwell::list {
namespace {

// Offsets within a record; `timeWidth` is 4 or 8.
struct Layout {
  std::size_t timeWidth;
  static constexpr std::size_t kCall = 0, kCallSize = 7;
  static constexpr std::size_t kFree = 20, kChanged = 21;
  static constexpr std::size_t kLastModif = 24;
  // Two times come before the texts, so their width shifts all that follows: home, zip and QTH
  // begin at 32, 114 and 132 with 4-byte times, and at 40, 122 and 140 with 8-byte ones. Home and
  // zip each have two slots, of which the first is read.
  std::size_t FirstHome() const { return kLastModif + 2 * timeWidth; }
  std::size_t FirstZip() const { return FirstHome() + 2 * 41; }
  std::size_t FirstQth() const { return FirstZip() + 2 * 9; }
};

// Gives a view into the record, not a copy. Without a NUL it stops at `size`, so the neighbouring
// field is never read.
std::string_view Field(std::span<const unsigned char> record, std::size_t offset, std::size_t size) {
  const auto* begin = reinterpret_cast<const char*>(record.data() + offset);
  std::size_t length = 0;
  while (length < size && begin[length] != '\0') ++length;
  return {begin, length};
}

std::int64_t LittleEndian(std::span<const unsigned char> bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = bytes.size(); i-- > 0;) value = (value << 8) | bytes[i];
  // Four bytes are sign-extended: FF FF FF FF reads as -1, not 4294967295.
  if (bytes.size() == 4) return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  return static_cast<std::int64_t>(value);
}

bool IsTypeLetter(unsigned char c) { return c == 'U' || c == 'G' || c == 'I'; }

// 1 when the record holds a call sign or is free, 0 otherwise.
int Plausible(std::span<const unsigned char> record) {
  const std::string_view call = Field(record, Layout::kCall, Layout::kCallSize);
  return call.empty() || IsCallSign(call) ? 1 : 0;
}

bool Terminated(std::span<const unsigned char> record, std::size_t offset, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (record[offset + i] == 0) return true;
  }
  return false;
}

// A record that is free, or holds a call sign and text fields that end
// within their widths, as a program writes them.
bool WellFormed(std::span<const unsigned char> record) {
  // A free slot passes on its first byte alone; whatever its other fields hold is not looked at.
  if (record[Layout::kCall] == 0) return true;
  const Layout layout{record.size() == kWpSysLongRecord ? 8u : 4u};
  return HoldsCallSign(record) && Terminated(record, layout.FirstHome(), 41) &&
         Terminated(record, layout.FirstZip(), 9) && Terminated(record, layout.FirstQth(), 31);
}

bool MadeOfRecords(std::span<const unsigned char> head, std::size_t size) {
  std::size_t examined = 0, wellFormed = 0, calls = 0;
  for (std::size_t at = 0; at + size <= head.size(); at += size) {
    const std::span<const unsigned char> record = head.subspan(at, size);
    const bool good = WellFormed(record);
    // Only a first record that fails is left out of the count; one that passes is counted like the
    // rest.
    if (at == 0 && !good) continue;  // a header
    ++examined;
    if (good) ++wellFormed;
    if (good && record[Layout::kCall] != 0) ++calls;
  }
  // Three quarters in whole numbers: 3 of 4 passes (12 >= 12), 2 of 3 does not (8 < 9). Asking for
  // a call sign refuses a head of zero bytes, which would otherwise pass as free slots.
  return calls > 0 && wellFormed * 4 >= examined * 3;
}

int Score(std::span<const unsigned char> head, std::size_t size) {
  int score = 0;
  // Cut at the wrong size, each record starts 8 bytes further off than the one before, so call
  // signs stop lining up. A head shorter than two records scores 0.
  for (std::size_t at = size; at + size <= head.size(); at += size)
    score += Plausible(head.subspan(at, size));
  return score;
}

}  // namespace

std::size_t ChooseWpSysRecordSize(std::uintmax_t fileSize, std::span<const unsigned char> head) {
  const int shortScore = Score(head, kWpSysShortRecord);
  const int longScore = Score(head, kWpSysLongRecord);
  if (shortScore != longScore) return shortScore > longScore ? kWpSysShortRecord : kWpSysLongRecord;
  // A file of 404 bytes divides by 202 but not by 194, so it gets the long size. If both sizes
  // divide it, or neither does, the short one is taken.
  const bool shortFits = fileSize % kWpSysShortRecord == 0;
  const bool longFits = fileSize % kWpSysLongRecord == 0;
  if (longFits && !shortFits) return kWpSysLongRecord;
  return kWpSysShortRecord;
}

bool HoldsCallSign(std::span<const unsigned char> record) {
  // The NUL must be tested apart, because Field also returns a call that fills all seven bytes.
  return Terminated(record, Layout::kCall, Layout::kCallSize) &&
         IsCallSign(Field(record, Layout::kCall, Layout::kCallSize));
}

bool LooksLikeWpSys(std::span<const unsigned char> head) {
  return MadeOfRecords(head, kWpSysShortRecord) || MadeOfRecords(head, kWpSysLongRecord);
}

Parsed ParseWpSysRecord(std::span<const unsigned char> record) {
  const Layout layout{record.size() == kWpSysLongRecord ? 8u : 4u};
  const std::string_view call = Field(record, Layout::kCall, Layout::kCallSize);
  if (call.empty()) return Parsed::Skipped();
  if (!IsCallSign(call)) return Parsed::Faulty("no call sign in the record");
  WhitePagesFields fields;
  fields.call = call;
  // Despite its name, kFree does not mark a free slot here; an empty call does. If neither byte is
  // a type letter, the type stays 0.
  if (IsTypeLetter(record[Layout::kFree])) {
    fields.type = static_cast<char>(record[Layout::kFree]);
  } else if (IsTypeLetter(record[Layout::kChanged])) {
    fields.type = static_cast<char>(record[Layout::kChanged]);
  }
  // Only the first of the two times is read. The date is set even when the stored time is 0.
  fields.date = LittleEndian(record.subspan(Layout::kLastModif, layout.timeWidth));
  fields.homeBbs = Field(record, layout.FirstHome(), 41);
  fields.zip = Field(record, layout.FirstZip(), 9);
  fields.qth = Field(record, layout.FirstQth(), 31);
  if (fields.homeBbs.empty()) return Parsed::Dropped("without a home BBS");
  return EntryFromWhitePages(fields);
}

}  // namespace tarnwell::list
