// tarnwell-bbs under a real LinFBB: a sandboxed BBS (fbb/setup.sh) runs it
// as its server BBSLST. A user logs in over telnet, sends SP BBSLST with
// searches, and reads the answer from the mailbox; a request forwarded from
// another BBS comes in through FBB's import file and its answer waits in the
// forwarding queue, addressed to the BBS of the request's last R: line.
// Skipped where fbb is not installed.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <regex>
#include <string>
#include <thread>

#include "support/program_run.h"
#include "bbs/telnet_session.h"
#include "support/temp_tree.h"

namespace tarnwell::bbs {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kTelnetPort = 6300;
constexpr std::string_view kPrompt = "BBS (H for help) >\r\n";

// The list the server searches; the white pages add N0TST and DB0XYZ.
constexpr std::string_view kList =
    "KA6XYZ  .#NCA.CA.USA.NOAM { SACRAMENTO CA 95814 }\r\n"
    "N6RME  .#NCA.CA.USA.NOAM { EL DORADO CA 95623 }\r\n"
    "KL7AA  .#ANC.AK.USA.NOAM { ANCHORAGE AK 99501 }\r\n"
    "DB0MUE  .#BAY.DEU.EU { M\xdcNCHEN 80331 }\r\n"
    "GB7ABC  .#22.GBR.EURO { LEEDS LS1 }\r\n";

// Mail as it comes from the neighbour: a letter whose R: lines teach FBB's
// white pages two BBSs, then a request forwarded from a user of DB0XYZ
// (FBB drops an imported message whose sender has an SSID).
constexpr std::string_view kForwardedMail =
    "SP N0TST @ N0TST < K6REM\r\n"
    "Hello from afar\r\n"
    "R:261231/1210Z 48213@KA6XYZ.#NCA.CA.USA.NOAM [Sacramento] Z:95814 FBB7.00i\r\n"
    "R:261231/1200Z 4711@DB0XYZ.#NRW.DEU.EU [JO31MK Essen] Z:45127 FBB7.00i\r\n"
    "R:261231/1150Z @:GB7ABC-1.#22.GBR.EURO [Leeds] Z:LS1\r\n"
    "\r\n"
    "Hi Tess\r\n"
    "/EX\r\n"
    "SP BBSLST < DL1ABC\r\n"
    "ROUTE DB0XYZ\r\n"
    "R:261231/1215Z 48220@KA6XYZ.#NCA.CA.USA.NOAM [Sacramento] Z:95814 FBB7.00i\r\n"
    "R:261231/1201Z 4712@DB0XYZ.#NRW.DEU.EU [JO31MK Essen] Z:45127 FBB7.00i\r\n"
    "\r\n"
    "GRID JO31*\r\n"
    "/EX\r\n";

bool FbbInstalled() {
  if (::access("/usr/sbin/xfbbd", X_OK) == 0) return true;
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "";
  for (std::size_t at = 0; at <= dirs.size();) {
    const std::size_t end = std::min(dirs.find(':', at), dirs.size());
    if (::access((dirs.substr(at, end - at) + "/xfbbd").c_str(), X_OK) == 0) return true;
    at = end + 1;
  }
  return false;
}

std::string PathWithSbin() {
  const char* path = std::getenv("PATH");
  return std::string("PATH=") + (path != nullptr ? path : "/usr/bin:/bin") + ":/usr/sbin";
}

// What the BBS shows of a message read with R: its header fields and the text.
struct ReadMessage {
  std::string from, to, subject, body;
};

ReadMessage ParseRead(const std::string& shown) {
  ReadMessage message;
  const auto field = [&shown](std::string_view name) {
    const std::size_t at = shown.find(std::string(name) + ": ");
    if (at == std::string::npos) return std::string();
    const std::size_t start = at + name.size() + 2;
    std::string value = shown.substr(start, shown.find("\r\n", start) - start);
    while (!value.empty() && value.back() == ' ') value.pop_back();
    return value;
  };
  message.from = field("From        ");
  message.to = field("To          ");
  message.subject = field("Subject     ");
  constexpr std::string_view kBodyStart = "times so far in this BBS).\r\n\r\n";
  constexpr std::string_view kBodyEnd = "\r\n         --- End of message#";
  const std::size_t start = shown.find(kBodyStart);
  const std::size_t end = shown.find(kBodyEnd);
  if (start != std::string::npos && end != std::string::npos && end >= start + kBodyStart.size())
    message.body = shown.substr(start + kBodyStart.size(), end - start - kBodyStart.size());
  return message;
}

class FbbServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!FbbInstalled()) {
      skipped_ = true;
      return;
    }
    try {
      SetUpBbs();
    } catch (const std::exception& failure) {
      setupError_ = failure.what();
    }
  }
  static void TearDownTestSuite() {
    if (tree_ == nullptr) return;
    if (fs::exists(Base() / "xfbbd.pid")) Run({"bash", kHarness + std::string("/stop.sh"), Base().string()});
    delete tree_;
    tree_ = nullptr;
  }
  void SetUp() override {
    if (skipped_) GTEST_SKIP() << "fbb is not installed (scripts/install-deps.sh --fbb installs it)";
    ASSERT_EQ(setupError_, "") << "the sandbox BBS could not be set up";
  }

  static fs::path Base() { return tree_->root() / "fbb"; }

  static ::tarnwell::test::ProgramRun Run(std::vector<std::string> argv, std::vector<std::string> env = {}) {
    env.push_back(PathWithSbin());
    fs::create_directories(tree_->root() / "scratch");
    return ::tarnwell::test::RunProgram({.argv = std::move(argv), .envChanges = std::move(env)}, tree_->root() / "scratch");
  }

  // Logs in; a first login is asked for the city.
  static std::unique_ptr<test::TelnetSession> LogIn(const std::string& call, const std::string& password) {
    auto session = std::make_unique<test::TelnetSession>(kTelnetPort);
    session->ReadUntil("Callsign : ");
    session->Type(call);
    session->ReadUntil("Password : ");
    session->Type(password);
    bool city = false;
    session->ReadUntilEither("City (without ZIP code !)", kPrompt, city);
    if (city) {
      session->Type("San Francisco");
      session->ReadUntil(kPrompt);
    }
    // Paging off, so that a long message comes whole: OP switches it.
    session->Type("OP");
    if (session->ReadUntil(kPrompt).find("no paging") == std::string::npos) {
      session->Type("OP");
      session->ReadUntil(kPrompt);
    }
    return session;
  }

  // Lists the messages until one matches `line` (FBB imports the answer
  // when the server returns, or at its next poll of the import file), reads
  // it, and logs out.
  static ReadMessage ReadFromMailbox(const std::string& call, const std::string& password, const std::regex& line) {
    const auto deadline = std::chrono::steady_clock::now() + 150s;
    std::string listings;  // L lists what came since the last L
    for (;;) {
      const std::unique_ptr<test::TelnetSession> session = LogIn(call, password);
      session->Type("L");
      const std::string listing = session->ReadUntil(kPrompt);
      listings += listing;
      std::smatch found;
      if (std::regex_search(listing, found, line)) {
        session->Type("R " + found[1].str());
        const std::string shown = session->ReadUntil(kPrompt);
        session->Type("B");
        std::cout << "--- " << call << " reads message " << found[1] << ":\n" << shown << "\n";
        return ParseRead(shown);
      }
      session->Type("B");
      if (std::chrono::steady_clock::now() >= deadline)
        throw std::runtime_error("no such message in the lists of " + call + ":\n" + listings);
      std::this_thread::sleep_for(5s);
    }
  }

  static void WaitUntilGone(const fs::path& path, std::chrono::seconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (fs::exists(path)) {
      if (std::chrono::steady_clock::now() >= deadline)
        throw std::runtime_error(path.string() + " was not taken in by FBB within " + std::to_string(wait.count()) +
                                 " s");
      std::this_thread::sleep_for(1s);
    }
  }

  static void SetUpBbs() {
    tree_ = new tarnwell::test::TempTree();
    const fs::path base = Base();
    tree_->File("fbb/list/bbslist.txt", kList);
    tree_->File("bbs.conf", "# tarnwell-bbs on the sandbox BBS; the import file is what fbbgetconf says\n"
                            "list = " + (base / "list/bbslist.txt").string() + "\n" +
                                "wp = " + (base / "var/wp/wp.sys").string() + "\n" +
                                "name = BBSLST\n"
                                "log = " + (base / "bbs.log").string() + "\n");
    const ::tarnwell::test::ProgramRun setup =
        Run({"bash", kHarness + std::string("/setup.sh"), base.string(), TARNWELL_BBS_BINARY},
            {"TARNWELL_BBS_CONF=" + tree_->Path("bbs.conf")});
    if (setup.status != 0) throw std::runtime_error("setup.sh: " + setup.out + setup.err);
    const ::tarnwell::test::ProgramRun accounts = Run({"python3", kHarness + std::string("/register.py")});
    if (accounts.status != 0) throw std::runtime_error("register.py: " + accounts.out + accounts.err);
    LogIn("W6USR", "userpw")->Type("B");

    // Written under another name and moved into place, as FBB wants it.
    tree_->File("fbb/var/mail/mail.new", kForwardedMail);
    fs::rename(base / "var/mail/mail.new", base / "var/mail/mail.in");
    WaitUntilGone(base / "var/mail/mail.in", 150s);
  }

  static inline const char* kHarness = TARNWELL_BBS_FBB_HARNESS;
  static inline tarnwell::test::TempTree* tree_ = nullptr;
  static inline bool skipped_ = false;
  static inline std::string setupError_;
};

TEST_F(FbbServerTest, AUserAsksByMailAndReadsTheBbssOfTheListAndOfTheWhitePages) {
  {
    const std::unique_ptr<test::TelnetSession> session = LogIn("W6USR", "userpw");
    std::cout << "--- W6USR sends:\nSP BBSLST\nSTATE CA\nHROUTE DEU\nzip 995*\n/EX\n";
    session->Type("SP BBSLST");
    session->ReadUntil("Enter the title");
    session->Type("STATE CA");
    session->ReadUntil("Enter the text");
    session->Type("HROUTE DEU");
    session->Type("zip 995*");
    session->Type("/EX");
    session->ReadUntil(kPrompt);
    session->Type("B");
  }
  const ReadMessage answer = ReadFromMailbox("W6USR", "userpw", std::regex(R"((\d+) +P\w* +\d+ W6USR +BBSLST )"));
  EXPECT_EQ(answer.from, "BBSLST");
  EXPECT_EQ(answer.to, "W6USR");
  EXPECT_EQ(answer.subject, "BBSLST: STATE CA / HROUTE DEU / ZIP 995*, 6 BBSs");
  EXPECT_EQ(answer.body,
            "STATE CA: 3 BBSs\r\n"
            "KA6XYZ  .#NCA.CA.USA.NOAM { SACRAMENTO CA 95814 }\r\n"
            "N6RME  .#NCA.CA.USA.NOAM { EL DORADO CA 95623 }\r\n"
            "N0TST  .#NCA.CA.USA.NOAM { SACRAMENTO CA 95814 }\r\n"
            "\r\n"
            "HROUTE DEU: 2 BBSs\r\n"
            "DB0MUE  .#BAY.DEU.EU { M\xdcNCHEN 80331 }\r\n"
            "DB0XYZ  .JO31MK.#NRW.DEU.EU { ESSEN 45127 }\r\n"
            "\r\n"
            "ZIP 995*: 1 BBS\r\n"
            "KL7AA  .#ANC.AK.USA.NOAM { ANCHORAGE AK 99501 }\r\n");
}

TEST_F(FbbServerTest, AForwardedRequestIsAnsweredAtTheBbsOfItsLastHeaderLine) {
  const ReadMessage answer =
      ReadFromMailbox("N0TST", "sysoppw", std::regex(R"((\d+) +P\w* +\d+ DL1ABC *@DB0XYZ +BBSLST )"));
  EXPECT_EQ(answer.from, "BBSLST");
  EXPECT_EQ(answer.to, "DL1ABC@DB0XYZ.#NRW.DEU.EU");
  EXPECT_EQ(answer.subject, "BBSLST: ROUTE DB0XYZ / GRID JO31*, 2 BBSs");
  EXPECT_EQ(answer.body,
            "ROUTE DB0XYZ: 1 BBS\r\n"
            "DB0XYZ  .JO31MK.#NRW.DEU.EU { ESSEN 45127 }\r\n"
            "\r\n"
            "GRID JO31*: 1 BBS\r\n"
            "DB0XYZ  .JO31MK.#NRW.DEU.EU { ESSEN 45127 }\r\n");
  EXPECT_NE(tree_->Read("fbb/bbs.log").find("SP DL1ABC @ DB0XYZ.#NRW.DEU.EU < BBSLST: ROUTE DB0XYZ / GRID JO31*"),
            std::string::npos)
      << tree_->Read("fbb/bbs.log");
}

}  // namespace
}  // namespace tarnwell::bbs
