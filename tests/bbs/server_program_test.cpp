// tarnwell-bbs run as FBB runs it: the request file as its only argument,
// the settings from TARNWELL_BBS_CONF, the answer in the import file.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "bbs/bbs_fixtures.h"
#include "bbs/message_shape.h"
#include "support/program_run.h"
#include "list/wp_sys_fixture.h"
#include "support/temp_tree.h"

namespace tarnwell::bbs {
namespace {

// Gives each test its own tree: lists/ for the lists, fbb/ for the request, the import file and
// the log, and bbs.conf beside them. Serve writes a request and runs the program on it; Answer,
// Log and FbbFiles then look at what the run left behind.
class ServerProgramTest : public ::testing::Test {
 protected:
  ServerProgramTest() {
    // Kept apart from fbb/, so nothing that lands here can turn up in FbbFiles.
    tree_.Dir("scratch");
    tree_.File("lists/west.txt", test::kWestList);
    tree_.File("lists/east.txt", test::kEastList);
    Settings("list = " + tree_.Path("lists/west.txt") + "\nlist = " + tree_.Path("lists/east.txt") + "\n");
  }
  // The settings file, with the import file and the log in fbb/.
  void Settings(const std::string& lines) {
    // The caller's lines come first, so their numbers in the file are those the log reports.
    // Calling this again replaces the settings but leaves the files in fbb/ as they are.
    tree_.File("bbs.conf", lines + "import = " + tree_.Path("fbb/mail.in") + "\nlog = " + tree_.Path("fbb/bbs.log") +
                               "\n");
    tree_.Dir("fbb");
  }
  ::tarnwell::test::ProgramRun Serve(const std::string& request, std::vector<std::string> env = {}, long sizeLimit = -1) {
    // Written anew for each run, because the program deletes the request once it has dealt with
    // it.
    tree_.File("fbb/l_serv01.in", request);
    env.push_back("TARNWELL_BBS_CONF=" + tree_.Path("bbs.conf"));
    return ::tarnwell::test::RunProgram({.argv = {TARNWELL_BBS_BINARY, tree_.Path("fbb/l_serv01.in")},
                             .envChanges = std::move(env),
                             .fileSizeLimit = sizeLimit},
                            tree_.Path("scratch"));
  }
  // A set, since a directory is listed in no fixed order.
  std::set<std::string> FbbFiles() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(tree_.Path("fbb")))
      names.insert(entry.path().filename().string());
    return names;
  }
  std::string Answer() const { return tree_.Read("fbb/mail.in"); }
  std::string Log() const { return tree_.Read("fbb/bbs.log"); }

  tarnwell::test::TempTree tree_;
};

// The title's search comes first, then those of the body in their order. The 4 in the title and in
// the log is the sum over the three searches: 2, 1 and 1.
TEST_F(ServerProgramTest, AnswersWithTheLinesFoundAndDeletesTheRequest) {
  const ::tarnwell::test::ProgramRun run = Serve(test::LocalRequest("W6USR", "STATE AK", "zip 45127\r\nHROUTE euro\r\n"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Answer(),
            "SP W6USR < BBSLST\r\n"
            "BBSLST: STATE AK / ZIP 45127 / HROUTE EURO, 4 BBSs\r\n"
            "STATE AK: 2 BBSs\r\n"
            "KL7AA  .#ANC.AK.USA.NOAM { ANCHORAGE AK 99501 }\r\n"
            "KL7FBK  .BP64.#FBK.AK.USA.NOAM { FAIRBANKS AK 99701 }\r\n"
            "\r\n"
            "ZIP 45127: 1 BBS\r\n"
            "DB0XYZ  .JO31MK.#NRW.DEU.EU { ESSEN 45127 }\r\n"
            "\r\n"
            "HROUTE EURO: 1 BBS\r\n"
            "GB7ABC  .#22.GBR.EURO { LEEDS LS1 }\r\n"
            "/EX\r\n");
  EXPECT_EQ(FbbFiles(), (std::set<std::string>{"mail.in", "bbs.log"})) << "the request is gone, nothing else written";
  EXPECT_NE(Log().find("SP W6USR < BBSLST: STATE AK / ZIP 45127 / HROUTE EURO: 4 found"), std::string::npos)
      << Log();
  EXPECT_EQ(run.out, "");
}

// The answer goes to the bare call DL1ABC at DB0XYZ, the lower of the two R: lines. Gruss is the 1
// line without a search; the R: lines and the blank ones are not counted.
TEST_F(ServerProgramTest, AForwardedRequestIsAnsweredAtTheBbsOfItsLastHeaderLine) {
  const ::tarnwell::test::ProgramRun run =
      Serve("SP BBSLST < DL1ABC-3\nCITY m\xfcnchen\n"
            "R:261231/1215Z 2211@N0TST.#NCA.CA.USA.NOAM [Sacramento] Z:95814 FBB7.00i\r\n"
            "R:261231/1200Z 4711@DB0XYZ.#NRW.DEU.EU [Essen] Z:45127 FBB7.00i\r\n"
            "\r\n"
            "Gruss\r\n\n/EX\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Answer(),
            "SP DL1ABC @ DB0XYZ.#NRW.DEU.EU < BBSLST\r\n"
            "BBSLST: CITY M\xfcNCHEN, 0 BBSs\r\n"
            "CITY M\xfcNCHEN: 0 BBSs\r\n"
            "\r\n"
            "1 line of your message held no search; send BBSLST the title HELP for how to ask.\r\n"
            "/EX\r\n")
      << "a lower-case u with umlaut is not folded, as tarnwell-find does not fold it";
}

TEST_F(ServerProgramTest, TheWhitePagesAnswerTooAndTheNameIsTheSettingsOwn) {
  using list::test::WpRecord;
  // KA6XYZ is in the list as well, with another ZIP, so its line from here must not show. K6ZZZ is
  // only in the white pages and adds one to the count.
  tree_.File("fbb/wp.sys",
             list::test::MakeWpFile({{.call = "K6ZZZ", .changed = 'I', .modified = 1798761600,
                                      .home = "K6ZZZ.#SCA.CA.USA.NOAM", .zip = "90012", .qth = "Los Angeles"},
                                     {.call = "KA6XYZ", .changed = 'I', .modified = 1798761600,
                                      .home = "KA6XYZ.#NCA.CA.USA.NOAM", .zip = "95999", .qth = "Elsewhere"}},
                                    8));
  // The name is given in lower case and comes out as BBSFND. With max = 2 the first two of the 4
  // lines are shown and the rest become "and 2 more".
  Settings("list = " + tree_.Path("lists/west.txt") + "\nwp = " + tree_.Path("fbb/wp.sys") +
           "\nname = bbsfnd\nmax = 2\n");
  const ::tarnwell::test::ProgramRun run = Serve(test::LocalRequest("W6USR", "S CA", ""));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Answer(),
            "SP W6USR < BBSFND\r\n"
            "BBSFND: STATE CA, 4 BBSs\r\n"
            "STATE CA: 4 BBSs\r\n"
            "KA6XYZ  .#NCA.CA.USA.NOAM { SACRAMENTO CA 95814 }\r\n"
            "N6RME  .#NCA.CA.USA.NOAM { EL DORADO CA 95623 }\r\n"
            "and 2 more; ask with a narrower key to see them\r\n"
            "/EX\r\n");
  // K6ZZZ was hidden by the limit above, so a key that only it matches shows that the white pages
  // were searched. The import file was not removed between the runs, so only a part of it is
  // looked for.
  Serve(test::LocalRequest("W6USR", "CITY LOS", ""));
  EXPECT_NE(Answer().find("\r\nCITY LOS: 1 BBS\r\nK6ZZZ  .#SCA.CA.USA.NOAM { LOS ANGELES CA 90012 }\r\n"),
            std::string::npos)
      << Answer();
}

// Covers a title that is no search, an empty title, and a body with control bytes and a kind
// without a key. None of them is an error: the status is 0 and the answer is one well-formed
// message.
TEST_F(ServerProgramTest, ARequestWithoutASearchIsToldHowToAsk) {
  for (const std::string& request :
       {test::LocalRequest("W6USR", "HELP", ""), test::LocalRequest("W6USR", "", ""),
        test::LocalRequest("W6USR", "list?", "\x01\x02\xff\xfe\r\nSTATE\r\n")}) {
    // On the first pass there is no such file, which remove reports by returning false, not by
    // throwing. Without it the second answer would be checked together with the first.
    std::filesystem::remove(tree_.Path("fbb/mail.in"));
    const ::tarnwell::test::ProgramRun run = Serve(request);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(MessageTitle(Answer()), "BBSLST: how to search the BBS list");
    EXPECT_EQ(MessageShapeProblem(Answer(), "BBSLST"), "");
  }
}

TEST_F(ServerProgramTest, AListThatCannotBeReadIsToldToTheUserAndWhyToTheLog) {
  tree_.Dir("lists/a-directory");
  for (const std::string& list : {tree_.Path("lists/missing.txt"), tree_.Path("lists/a-directory")}) {
    std::filesystem::remove(tree_.Path("fbb/mail.in"));
    // Removed too, so that the log checked below was written by this run.
    std::filesystem::remove(tree_.Path("fbb/bbs.log"));
    Settings("list = " + tree_.Path("lists/west.txt") + "\nlist = " + list + "\n");
    const ::tarnwell::test::ProgramRun run = Serve(test::LocalRequest("W6USR", "STATE CA", ""));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Answer(),
              "SP W6USR < BBSLST\r\n"
              "BBSLST: the BBS list is not available now\r\n"
              "The BBS list cannot be searched just now; please ask again later.\r\n"
              "\r\n"
              "You asked for:\r\n"
              "  STATE CA\r\n"
              "/EX\r\n");
    // The path and the reason go to the log alone; the answer above is compared as a whole and
    // holds neither.
    EXPECT_NE(Log().find("W6USR: the list '" + list + "': "), std::string::npos) << Log();
    // The request is gone even though nothing was searched: the user has been told to ask again,
    // so keeping it would only repeat the answer.
    EXPECT_EQ(FbbFiles(), (std::set<std::string>{"mail.in", "bbs.log"}));
  }
}

TEST_F(ServerProgramTest, WhitePagesThatCannotBeReadAreToldTheSameWay) {
  // No wp.sys is made in fbb/, so opening it fails with the system's text for a missing file.
  Settings("list = " + tree_.Path("lists/west.txt") + "\nwp = " + tree_.Path("fbb/wp.sys") + "\n");
  const ::tarnwell::test::ProgramRun run = Serve(test::LocalRequest("W6USR", "STATE CA", ""));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(MessageTitle(Answer()), "BBSLST: the BBS list is not available now");
  EXPECT_NE(Log().find("the white pages '" + tree_.Path("fbb/wp.sys") + "': No such file or directory"),
            std::string::npos)
      << Log();
}

// There is no call to send to, so no import file appears. The request is deleted all the same,
// with status 0, since a later try could do no better; the log line is what remains of it.
TEST_F(ServerProgramTest, ASenderThatIsNoCallSignGetsNoAnswer) {
  const ::tarnwell::test::ProgramRun run = Serve("SP BBSLST < $(reboot)\nSTATE CA\n/EX\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(FbbFiles(), std::set<std::string>{"bbs.log"});
  EXPECT_NE(Log().find("a request from $(reboot), which is no call sign: not answered"), std::string::npos) << Log();
}

TEST_F(ServerProgramTest, AnAnswerThatCannotBeWrittenLeavesTheImportFileAndTheRequest) {
  // These 34 bytes stand for a message that waits to be imported, which a failed run must not
  // harm.
  const std::string earlier = "SP N0TST < K6REM\r\nHello\r\nHi\r\n/EX\r\n";
  tree_.File("fbb/mail.in", earlier);
  tree_.File("fbb/bbs.log", std::string(200, 'x') + "\n");
  // NOAM matches nine lines. Under a limit of 300 bytes the earlier message leaves room for 266,
  // too little for the answer, and the log's 201 bytes leave 99.
  const ::tarnwell::test::ProgramRun run = Serve(test::LocalRequest("W6USR", "HROUTE NOAM", ""), {}, 300);
  EXPECT_EQ(run.status, 1);
  // Compared as a whole: a part of the answer left behind the earlier /EX would be taken for the
  // start of another message.
  EXPECT_EQ(Answer(), earlier) << "no half message";
  EXPECT_TRUE(std::filesystem::exists(tree_.Path("fbb/l_serv01.in"))) << "the request stays for a later try";
}

TEST_F(ServerProgramTest, AnImportFileInAMissingDirectoryFails) {
  // Written directly, because Settings would put the import file in fbb/, which exists.
  tree_.File("bbs.conf", "list = " + tree_.Path("lists/west.txt") + "\nimport = " + tree_.Path("gone/mail.in") +
                             "\nlog = " + tree_.Path("fbb/bbs.log") + "\n");
  const ::tarnwell::test::ProgramRun run = Serve(test::LocalRequest("W6USR", "STATE CA", ""));
  EXPECT_EQ(run.status, 1);
  // The program must not make the directory: a mistyped path would otherwise collect answers that
  // nothing imports.
  EXPECT_FALSE(std::filesystem::exists(tree_.Path("gone")));
  EXPECT_NE(Log().find("W6USR: the answer could not be written: the import file '" + tree_.Path("gone/mail.in")),
            std::string::npos)
      << Log();
}

TEST_F(ServerProgramTest, WithoutAnImportSettingTheAnswerGoesWhereFbbgetconfSays) {
  // Stands in for FBB's own tool. It prints a path only when asked for import with FBBCONF set, so
  // the answer arrives only if the program passes both on. FBBCONF is fbb/mail here, which gives
  // fbb/mail.in, the file Answer reads.
  tree_.File("bin/fbbgetconf", "#!/bin/sh\n[ \"$1\" = import ] && [ -n \"$FBBCONF\" ] && echo \"$FBBCONF.in\"\n");
  // The script has to be executable, or it could not be run from the PATH.
  std::filesystem::permissions(tree_.Path("bin/fbbgetconf"), std::filesystem::perms::owner_all);
  tree_.File("bbs.conf", "list = " + tree_.Path("lists/west.txt") + "\n");
  // getenv gives null when PATH is not set, and adding a null pointer to a string is undefined,
  // hence the fallback below. The stub's directory comes first, so it is found before an installed
  // fbbgetconf.
  const char* path = std::getenv("PATH");
  const ::tarnwell::test::ProgramRun run = Serve(test::LocalRequest("W6USR", "STATE OR", ""),
                                     {"PATH=" + tree_.Path("bin") + ":" + (path != nullptr ? path : "/usr/bin:/bin"),
                                      "FBBCONF=" + tree_.Path("fbb/mail")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(MessageTitle(Answer()), "BBSLST: STATE OR, 1 BBS");
  EXPECT_NE(run.err.find("SP W6USR < BBSLST: STATE OR: 1 found"), std::string::npos)
      << "without log = the log goes to standard error: " << run.err;
}

TEST_F(ServerProgramTest, SettingsItCannotTakeAreLoggedAndTheDefaultsUsed) {
  Settings("list = " + tree_.Path("lists/west.txt") + "\nname = BBSLIST\nmax = lots\n");
  const ::tarnwell::test::ProgramRun run = Serve(test::LocalRequest("W6USR", "STATE CA", ""));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Answer().starts_with("SP W6USR < BBSLST\r\n")) << Answer();
  EXPECT_NE(Log().find("line 2: name = BBSLIST: a server's name is 1 to 6 letters and digits"), std::string::npos)
      << Log();
  EXPECT_NE(Log().find("line 3: max = lots"), std::string::npos) << Log();
}

// The count of 3001 is the 3000 letter lines and the line of control bytes. The CITY line is a
// search and the title is not counted. The answer must still pass MessageShapeProblem, so a long
// title has to be cut to 60 bytes and control bytes must not be repeated in it.
TEST_F(ServerProgramTest, ARequestOfAnyShapeFbbPassesGetsOneWholeMessage) {
  std::string body;
  for (int i = 0; i < 3000; ++i) body += "line " + std::to_string(i) + " of a long letter \xe9\xe8\r\n";
  body += "CITY " + std::string(295, 'S') + "\r\n";
  body += std::string("\x00\x1a\x1b[2J\xff", 6) + "\r\n";
  const ::tarnwell::test::ProgramRun run =
      Serve(test::LocalRequest("W6USR", "ZIP 95* and then a title that goes on past what FBB would keep of it", body));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(MessageShapeProblem(Answer(), "BBSLST"), "") << Answer();
  EXPECT_NE(Answer().find("\r\n3001 lines of your message held no search;"), std::string::npos);
}

TEST_F(ServerProgramTest, HelpSaysTheSysopsSteps) {
  const ::tarnwell::test::ProgramRun run = ::tarnwell::test::RunProgram({.argv = {TARNWELL_BBS_BINARY, "--help"}}, tree_.Path("scratch"));
  EXPECT_EQ(run.status, 0);
  // Looks for the pieces a sysop has to type or find, not for the whole text, so the wording
  // around them may change.
  for (const char* step : {"TARNWELL_BBS_CONF", "/etc/tarnwell/bbs.conf", "list = ", "wp = ", "name = BBSLST",
                           "max = 100", "import = ", "log = ", "ln -s", "fbbgetconf sdir",
                           "server = BBSLST tarnwell-bbs BBS list search"}) {
    EXPECT_NE(run.out.find(step), std::string::npos) << step;
  }
  // The program takes exactly one argument. Status 2 keeps wrong use apart from 1, which means
  // that an answer could not be written.
  EXPECT_EQ(::tarnwell::test::RunProgram({.argv = {TARNWELL_BBS_BINARY}}, tree_.Path("scratch")).status, 2);
  EXPECT_EQ(::tarnwell::test::RunProgram({.argv = {TARNWELL_BBS_BINARY, "a", "b"}}, tree_.Path("scratch")).status, 2);
}

}  // namespace
}  // namespace tarnwell::bbs
