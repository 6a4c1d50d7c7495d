#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "list/entry.h"

namespace tarnwell::list {

// The binary white pages (WP.SYS): packed records of fixed size, strings
// NUL-terminated within their fields. 194 bytes with 32-bit times, 202 with
// 64-bit ones; nothing else differs.
inline constexpr std::size_t kWpSysShortRecord = 194;
inline constexpr std::size_t kWpSysLongRecord = 202;

// The record size of a file of `fileSize` bytes whose first records are
// `head`: the size whose reading gives a call sign (or an empty, free
// record) in more of the records in `head` (the first record, which may be
// a header, does not count); on a tie, the size that divides the file; then
// 194. Pure.
std::size_t ChooseWpSysRecordSize(std::uintmax_t fileSize, std::span<const unsigned char> head);

// True when `head`, the first bytes of a file, is made of such records: cut
// at 194 or at 202 bytes, at least three in four of its whole records (the
// first aside, which may be a header) are free or hold a call sign and
// NUL-terminated home BBS, zip and QTH fields, and one holds a call sign.
// Text with a stray NUL byte is no such file. Pure.
bool LooksLikeWpSys(std::span<const unsigned char> head);

// True when the record's call field holds a call sign, NUL-terminated.
bool HoldsCallSign(std::span<const unsigned char> record);

// Reads one record of `record.size()` bytes (194 or 202): the home BBS, zip
// and QTH of the current ("first") set, the type letter (the "free" byte, or
// else the "changed" one) and the time of the last change. A record with an
// empty call sign is a free slot and skipped. Pure.
Parsed ParseWpSysRecord(std::span<const unsigned char> record);

}  // namespace tarnwell::list
