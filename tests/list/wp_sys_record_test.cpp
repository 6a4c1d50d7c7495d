/*
 * Checks the reading of single binary white pages records and the choice of the record size for a
 * whole file. The fixture builds the same records with times of 4 or 8 bytes, giving 194 or 202
 * bytes each, and both tests run over both widths because the results must not depend on them.
 */
#include "list/wp_sys_record.h"

#include <gtest/gtest.h>

#include "list/wp_sys_fixture.h"

namespace tarnwell::list {
namespace {

using test::MakeWpFile;
using test::MakeWpRecord;
using test::WpRecord;

// The first test picks records by index: 0 is a BBS, 1 a user and 2 an empty record, so their
// order matters.
const std::vector<WpRecord> kRecords{
    {.call = "N6RME",
     .changed = 'I',
     .modified = 1508345100,
     .home = "N6RME.#NCA.CA.USA.NOAM",
     .zip = "95623",
     .qth = "El Dorado"},
    {.call = "K1USR",
     .free = 'U',
     .changed = 1,
     .modified = 1321747200,
     .home = "N0JAL.OR.USA.NOAM",
     .zip = "97009",
     .qth = "Boring"},
    {.call = "", .home = ""},
    {.call = "F6IQF",
     .changed = 'I',
     .modified = 1321747200,
     .home = "F6IQF.FRPA.FRA.EU",
     .qth = "JN18 Paris"},
};

// The span points into the string without copying it, so the string must outlive it; callers
// therefore pass a named variable, not a temporary.
std::span<const unsigned char> Bytes(const std::string& file) {
  return {reinterpret_cast<const unsigned char*>(file.data()), file.size()};
}

TEST(WpSysRecord, ReadsBothRecordSizesAlike) {
  for (const std::size_t timeWidth : {4u, 8u}) {
    const std::size_t size = timeWidth == 4 ? kWpSysShortRecord : kWpSysLongRecord;
    const std::vector<unsigned char> record = MakeWpRecord(kRecords[0], timeWidth);
    ASSERT_EQ(record.size(), size);
    const Parsed bbs = ParseWpSysRecord(record);
    ASSERT_EQ(bbs.kind, Parsed::Kind::Entry) << bbs.why;
    EXPECT_EQ(bbs.entry, (Entry{.call = "N6RME",
                                .route = {"#NCA", "CA", "USA", "NOAM"},
                                .city = "EL DORADO",
                                .zip = "95623",
                                .date = 1508345100}));
    // The type letter stands in the "free" byte in some files: a user's entry
    // there gives its home BBS without a place.
    const Parsed user = ParseWpSysRecord(MakeWpRecord(kRecords[1], timeWidth));
    ASSERT_EQ(user.kind, Parsed::Kind::Entry);
    EXPECT_EQ(user.entry, (Entry{.call = "N0JAL", .route = {"OR", "USA", "NOAM"}, .date = 1321747200}));
    EXPECT_EQ(ParseWpSysRecord(MakeWpRecord(kRecords[2], timeWidth)).kind, Parsed::Kind::Skip);
    EXPECT_EQ(ParseWpSysRecord(MakeWpRecord({.call = "??", .home = "N6RME"}, timeWidth)).kind,
              Parsed::Kind::Fault);
  }
}

TEST(ChooseWpSysRecordSize, FollowsThePlausibleReading) {
  for (const std::size_t timeWidth : {4u, 8u}) {
    const std::size_t expected = timeWidth == 4 ? kWpSysShortRecord : kWpSysLongRecord;
    // A header record first, as some files have, and then the entries.
    std::vector<WpRecord> records{{.call = "\x01\x02", .home = "header"}};
    // Five rounds of four records after the header make 21 records, 15 of them real entries. That
    // is 4074 or 4242 bytes, and neither total is a multiple of the other record size.
    for (int i = 0; i < 5; ++i) records.insert(records.end(), kRecords.begin(), kRecords.end());
    const std::string file = MakeWpFile(records, timeWidth);
    EXPECT_EQ(ChooseWpSysRecordSize(file.size(), Bytes(file)), expected) << timeWidth;
    // A file of a header alone is told by its size.
    const std::string header = MakeWpFile({records.front()}, timeWidth);
    EXPECT_EQ(ChooseWpSysRecordSize(header.size(), Bytes(header)), expected) << timeWidth;
  }
}

}  // namespace
}  // namespace tarnwell::list
