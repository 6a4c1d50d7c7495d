/*
 * Checks which bytes of imported text may reach a list line. FieldFault is tried alone first, then
 * the parsers of the source formats get lines, groups or records with one bad field. A fault in
 * what names or routes the BBS (call sign, home BBS, address, route) refuses the whole entry; a
 * fault in a zip, QTH or location group costs that field alone and is told in `faults`. The
 * helpers build the configuration-file groups and WP.SYS records, and both ways of failing run
 * through one table.
 */
#include "list/field_bytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "list/header_line.h"
#include "list/hroute_line.h"
#include "list/list_line.h"
#include "list/wp_cfg_reader.h"
#include "list/wp_sys_fixture.h"
#include "list/wp_sys_record.h"
#include "list/wp_update_line.h"
#include "list/wpagebbs_line.h"

namespace tarnwell::list {
namespace {

TEST(FieldFault, RefusesLineEndsControlBytesAndBracesAndKeepsLatin1) {
  struct Case {
    std::string_view field;
    FieldShape shape;
    const char* fault;
  };
  using enum FieldShape;
  // An empty text means no fault. The shapes differ in the blanks they allow: Word takes none,
  // Words takes blanks but no tab, and SourceText takes both. Line ends, control bytes and braces
  // are refused whatever the shape, because a list keeps one entry to a line and sets the location
  // group in braces.
  const Case cases[] = {
      {"#NCA", Word, ""},
      {"M\xDCNCHEN", Word, ""},  // Latin-1, as German BBSs write it
      {"\xA0\xFF", Word, ""},
      {"99\nEVIL", SourceText, "holds a line end (LF)"},
      {"99\r", SourceText, "holds a line end (CR)"},
      {"El \x1B[2JDorado", SourceText, "holds the control byte 0x1B"},
      {std::string_view("95\0623", 5), SourceText, "holds the control byte 0x00"},
      {"AB\x7F", Word, "holds the control byte 0x7F"},
      {"CA{", Word, "holds \"{\""},
      {"El } Dorado", SourceText, "holds \"}\""},
      {"EL DORADO", Words, ""},
      {"EL DORADO", Word, "holds a blank"},
      {"Damascus,\tOregon", SourceText, ""},
      {"EL\tDORADO", Words, "holds a tab"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FieldFault(c.field, c.shape), c.fault) << c.field;
  }
}

// The group that a configuration-file text ends with, as the reader gives it.
Parsed LastGroup(const std::string& text) {
  // The reader keeps state from line to line and returns a result only on some lines, so one
  // reader must get the whole text in order. A text in which no group ends gives a default Parsed.
  WpCfgReader reader;
  std::istringstream in(text);
  std::string line;
  Parsed last;
  while (std::getline(in, line)) {
    if (std::optional<Parsed> parsed = reader.Feed(line)) last = std::move(*parsed);
  }
  return last;
}

// An /I group of the configuration-file white pages with zip `z` and QTH `q`
// and home BBS `h`, quoted as written there.
std::string WpCfgGroup(const char* h, const char* z, const char* q) {
  // The arguments go in unescaped. Callers pass raw strings such as R"(99\nEVIL)", so the text
  // holds a backslash and an n, and a real line feed appears only when the reader decodes the
  // escape. A real line feed here would be split off by getline in LastGroup.
  return std::string("R1 :\n{\n  c = \"N0JAL\";\n  T = 73;\n  h = \"") + h + "\";\n  z = \"" + z +
         "\";\n  q = \"" + q + "\";\n  m = 1321747200L;\n};\n";
}

Parsed WpSys(const test::WpRecord& record) { return ParseWpSysRecord(test::MakeWpRecord(record, 4)); }

// The three fields under test are parameters; the call sign and the time, 16:45 UTC on 18 October
// 2017, stay fixed so that the expected entries can share them.
test::WpRecord ElDorado(std::string_view home, std::string_view zip, std::string_view qth) {
  return {.call = "N6RME", .changed = 'I', .modified = 1508345100, .home = home, .zip = zip, .qth = qth};
}

constexpr const char* kNcaHome = "N6RME.#NCA.CA.USA.NOAM";

TEST(ImportedFields, NoneCanPutALineEndAControlByteOrABraceIntoTheList) {
  struct Case {
    const char* what;
    std::function<Parsed()> parse;
    Parsed::Kind kind;
    Entry entry;                      // for an entry
    std::vector<std::string> faults;  // for an entry; the one `why` for a fault
  };
  // Has no zip, because the case that uses it expects the zip to be left out. Its date is midnight
  // on 20 November 2011, the `m` value that WpCfgGroup writes.
  const Entry damascus{
      .call = "N0JAL", .route = {"OR", "USA", "NOAM"}, .city = "DAMASCUS", .date = 1321747200};
  const Entry elDorado{.call = "N6RME",
                       .route = {"#NCA", "CA", "USA", "NOAM"},
                       .city = "EL DORADO",
                       .zip = "95623",
                       .date = 1508345100};
  // Copies of the full entry with one field emptied: a refused field must take nothing else with
  // it.
  Entry elDoradoWithoutZip = elDorado;
  elDoradoWithoutZip.zip.clear();
  Entry elDoradoWithoutCity = elDorado;
  elDoradoWithoutCity.city.clear();
  const Entry n6rme2017{.call = "N6RME", .route = {"#NCA", "CA", "USA", "NOAM"}, .date = 1508345100};
  using Kind = Parsed::Kind;
  // The first offending byte names the fault. In the first zip the decoded line feed stands before
  // the braces and the carriage return, so LF is told; in "95623\r\nX" it is CR. The Latin-1 case
  // is the counterpart without a fault: the byte 0xDC stays as it is while the ASCII letters
  // around it become capitals.
  const Case cases[] = {
      {"WP.cfg zip with \\n and \\x0d",
       [] {
         return LastGroup(
             WpCfgGroup("N0JAL.OR.USA.NOAM", R"(99\nEVIL  .#FAKE.ZZ.USA.NOAM { X ZZ 1 }\x0d)", "Damascus"));
       },
       Kind::Entry,
       damascus,
       {"the zip holds a line end (LF); left out"}},
      {"WP.cfg QTH with \\r",
       [] { return LastGroup(WpCfgGroup("N0JAL.OR.USA.NOAM", "97009", R"(Damascus\rEVIL)")); },
       Kind::Entry,
       Entry{.call = "N0JAL", .route = {"OR", "USA", "NOAM"}, .zip = "97009", .date = 1321747200},
       {"the QTH holds a line end (CR); left out"}},
      {"WP.cfg home BBS with \\n",
       [] { return LastGroup(WpCfgGroup(R"(N0JAL.OR.USA.NOAM\nEVIL)", "97009", "Damascus")); },
       Kind::Fault,
       {},
       {"the home BBS holds a line end (LF)"}},
      {"WP.SYS zip with CR LF",
       [] { return WpSys(ElDorado(kNcaHome, "95623\r\nX", "El Dorado")); },
       Kind::Entry,
       elDoradoWithoutZip,
       {"the zip holds a line end (CR); left out"}},
      {"WP.SYS home BBS with CR LF",
       [] { return WpSys(ElDorado("N6RME.#NCA\r\nEVIL  .#FAKE.ZZ", "95623", "El Dorado")); },
       Kind::Fault,
       {},
       {"the home BBS holds a line end (CR)"}},
      {"WP.SYS QTH with CR LF",
       [] { return WpSys(ElDorado(kNcaHome, "95623", "El Dorado\r\nEVIL  .#FAKE { X }")); },
       Kind::Entry,
       elDoradoWithoutCity,
       {"the QTH holds a line end (CR); left out"}},
      {"WP.SYS home BBS with a brace",
       [] { return WpSys(ElDorado("N6RME.#NCA{.CA.USA", "95623", "El Dorado")); },
       Kind::Fault,
       {},
       {"the home BBS holds \"{\""}},
      {"WP.SYS QTH in Latin-1",
       [] { return WpSys(ElDorado("DB0ABC.#BAY.DEU.EURO", "", "M\xDCnchen")); },
       Kind::Entry,
       Entry{.call = "DB0ABC", .route = {"#BAY", "DEU", "EURO"}, .city = "M\xDCNCHEN", .date = 1508345100},
       {}},
      {"update line with a brace in the home BBS",
       [] { return ParseWpUpdateLine("On 111120 N4ZKF/I @ N4ZKF.#NFL{.FL.USA.NOAM zip 32118 Dave 32955"); },
       Kind::Fault,
       {},
       {"the home BBS holds \"{\""}},
      {"update line with a brace in the zip",
       [] { return ParseWpUpdateLine("On 111120 N4ZKF/I @ N4ZKF.#NFL.FL.USA.NOAM zip 32}118 Dave 32955"); },
       Kind::Entry,
       Entry{.call = "N4ZKF", .route = {"#NFL", "FL", "USA", "NOAM"}, .date = 1321747200},
       {"the zip holds \"}\"; left out"}},
      {"update line with an escape in the QTH",
       [] { return ParseWpUpdateLine("On 111121 N0JAL @ N0JAL.OR.USA.NOAM zip 97009 Sai Damascus\x1B[2J"); },
       Kind::Entry,
       Entry{.call = "N0JAL", .route = {"OR", "USA", "NOAM"}, .zip = "97009", .date = 1321833600},
       {"the QTH holds the control byte 0x1B; left out"}},
      {"R: line with a brace in the BBS address",
       [] { return ParseHeaderLine("R:171018/1645Z @:N6RME.#NCA.CA{.USA.NOAM #:461 [El Dorado] $:BID"); },
       Kind::Fault,
       {},
       {"the BBS address holds \"{\""}},
      {"R: line with a brace in the QTH",
       [] { return ParseHeaderLine("R:171018/1645Z 461@N6RME.#NCA.CA.USA.NOAM [El Dorado } EVIL]"); },
       Kind::Entry,
       n6rme2017,
       {"the QTH holds \"}\"; left out"}},
      {"learned route with a brace",
       [] { return ParseHrouteLine("V N6RME.#NCA{.CA.USA.NOAM"); },
       Kind::Fault,
       {},
       {"the address holds \"{\""}},
      {"wpagebbs address with a control byte",
       [] { return ParseWpagebbsLine("n6rme.#nca.ca.usa.noam\x01          1508345100    "); },
       Kind::Fault,
       {},
       {"the address holds the control byte 0x01"}},
      {"list line with a brace in the route",
       [] { return ParseListLine("N6RME  .#NCA.CA{.USA.NOAM"); },
       Kind::Fault,
       {},
       {"the route holds \"{\""}},
      {"list line with an escape in the call sign",
       [] {
         return ParseListLine(
             "N6\x1B"
             "RME  .CA.USA.NOAM");
       },
       Kind::Fault,
       {},
       {"the call sign holds the control byte 0x1B"}},
      {"list line with an escape in the location group",
       [] { return ParseListLine("N6RME  .#NCA.CA.USA.NOAM { EL \x1B[2JDORADO CA 95623 }"); },
       Kind::Entry,
       Entry{.call = "N6RME", .route = {"#NCA", "CA", "USA", "NOAM"}},
       {"the location group holds the control byte 0x1B; left out"}},
  };
  for (const Case& c : cases) {
    const Parsed parsed = c.parse();
    EXPECT_EQ(static_cast<int>(parsed.kind), static_cast<int>(c.kind)) << c.what << ": " << parsed.why;
    // With the wrong kind, the entry and the faults would add only noise to the failure above.
    if (parsed.kind != c.kind) continue;
    if (c.kind == Kind::Fault) {
      // A refused entry is judged by its reason alone; whatever the parser had filled in by then
      // is not looked at.
      EXPECT_EQ(std::vector<std::string>{parsed.why}, c.faults) << c.what;
      continue;
    }
    // PrintToString quotes the line and escapes control bytes, so a failure shows a stray escape
    // byte instead of sending it to the terminal.
    EXPECT_EQ(parsed.entry, c.entry) << c.what << ": "
                                     << testing::PrintToString(FormatListLine(parsed.entry));
    EXPECT_EQ(parsed.faults, c.faults) << c.what;
  }
}

}  // namespace
}  // namespace tarnwell::list
