// Times tarnwell-bbs answering as FBB runs it, from the fork to the end of
// the program, on a 1 MB list and FBB's white pages of 10,000 records, beside
// tarnwell-find searching the same list; the target is an answer within
// 20 ms of the program's start. Every command runs once per round, in turns;
// best and median of the rounds. Prints one table; status 1 when a figure
// cannot be taken.
//
//   tarnwell-bbs-bench BBS FIND MAKE_LIST WORKDIR [ROUNDS]
//
// The list comes from tarnwell-make-list (realistic, 1 MB, seed 1); the
// white pages are written here as a 64-bit LinFBB writes them (202-byte
// records): 600 BBSs with their places (/I), 9,400 users at them (/U, /G).
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// Builds its input files once in the work directory, then runs a table of child processes round by
// round and reports their wall times. The 202-byte records are put together field by field into
// one string that is written out as wp.sys. Each server run depends on two files next to the
// settings: a request written just before it and an answer file removed just before it, and their
// state afterwards shows whether the server did its work. Times gather in the rows and are sorted
// only when the table is printed. Helpers that fail end the whole program, so callers check no
// results.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Compared with the median only. The table prints the limit as fixed text, so a new value must be
// changed there too.
constexpr double kTargetMs = 20.0;

struct Region {
  // Joined to a call with a dot, so it has no leading dot itself.
  const char* route;  // after the call
  const char* city;
  // Two digits are appended to it: "958" becomes "95810" for record 0.
  const char* zipStart;
};

const Region kRegions[] = {
    {"#NCA.CA.USA.NOAM", "Sacramento", "958"}, {"#SCA.CA.USA.NOAM", "Los Angeles", "900"},
    {"#ANC.AK.USA.NOAM", "Anchorage", "995"},  {"#NTX.TX.USA.NOAM", "Dallas", "752"},
    {"#WWA.WA.USA.NOAM", "Seattle", "981"},    {"#SEIN.IN.USA.NOAM", "North Vernon", "472"},
    {"#NRW.DEU.EU", "Essen", "451"},           {"#BAY.DEU.EU", "Nuernberg", "904"},
    {"#22.GBR.EURO", "Leeds", "LS"},           {"FRPA.FRA.EU", "Paris", "750"},
    {"#SON.ON.CAN.NOAM", "Toronto", "M5H"},    {"#TOK.JPN.ASIA", "Tokyo", "100"},
};

// Writes a field of exactly width bytes, padded with zeros. Text is cut to width - 1, so a zero
// byte ends even the longest value: a call gets 7 bytes and may have 6 characters.
void Put(std::string& record, std::string_view text, std::size_t width) {
  std::string field(text.substr(0, width - 1));
  field.resize(width, '\0');
  record += field;
}

// Lowest byte first, whatever the machine's own order: 3 in two bytes is 03 00. The width may not
// pass 8, as a shift by 64 bits is undefined.
void PutNumber(std::string& record, std::uint64_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) record += static_cast<char>((value >> (8 * i)) & 0xff);
}

// The order and widths of the fields are the file format. They add up to
// 7+13+1+1+2+8+8+41+41+9+9+31+31 = 202 bytes; one changed width would shift every record after the
// first.
std::string Record(std::string_view call, char type, std::string_view home, std::string_view zip,
                   std::string_view qth, std::uint64_t when) {
  std::string record;
  Put(record, call, 7);
  Put(record, "Name", 13);
  record += '\0';
  record += type;
  PutNumber(record, 3, 2);
  PutNumber(record, when, 8);
  PutNumber(record, when, 8);
  Put(record, home, 41);
  Put(record, home, 41);
  Put(record, zip, 9);
  Put(record, zip, 9);
  Put(record, qth, 31);
  Put(record, qth, 31);
  return record;
}

// Makes a six-character call, which just fits the 7-byte field. Calls are not checked for
// duplicates.
std::string Call(std::mt19937& random, char area) {
  static const char* const prefixes[] = {"K", "W", "N", "KA", "WB", "DB0", "GB7", "F6", "VE3", "JA1"};
  // The 10 is the number of prefixes above and must change with them.
  std::string call = prefixes[random() % 10];
  // A prefix that already ends in a digit keeps it. With area '5', "K" becomes "K5" and gets four
  // letters, while "DB0" stays and gets three.
  if (call.size() < 2 || !std::isdigit(static_cast<unsigned char>(call.back()))) call += area;
  while (call.size() < 6) call += static_cast<char>('A' + random() % 26);
  return call;
}

std::string WhitePages(std::size_t records) {
  // A fixed seed, and a generator whose sequence the standard lays down, give the same calls on
  // every run.
  std::mt19937 random(1);
  std::string file;
  std::vector<std::string> homes;
  const std::uint64_t when = 1798761600;
  // The BBSs come first because the users below draw their homes from them. The twelve regions
  // take turns, so each gets 50. All 600 are written even when fewer records are asked for.
  for (std::size_t i = 0; i < 600; ++i) {
    const Region& region = kRegions[i % std::size(kRegions)];
    const std::string call = Call(random, static_cast<char>('0' + i % 10));
    const std::string home = call + "." + region.route;
    homes.push_back(home);
    // 10 + i % 90 stays within 10 to 99, so it adds exactly two digits.
    file += Record(call, 'I', home, std::string(region.zipStart) + std::to_string(10 + i % 90), region.city, when);
  }
  for (std::size_t i = 600; i < records; ++i) {
    const std::string& home = homes[random() % homes.size()];
    // Every third record is a 'G', the others 'U', and adding i gives each user a different time.
    file += Record(Call(random, static_cast<char>('0' + i % 10)), i % 3 == 0 ? 'G' : 'U', home, "?", "?",
                   when + i);
  }
  return file;
}

void Write(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

// One run from the fork to the end, in milliseconds; standard output and
// error to /dev/null. Exits the bench when the command fails.
double Time(const std::vector<std::string>& args, const std::vector<std::string>& env, int okUpTo) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> environment;
  for (char** at = environ; *at != nullptr; ++at) environment.emplace_back(*at);
  environment.insert(environment.end(), env.begin(), env.end());
  std::vector<char*> envp;
  // A loop of its own, after the last insertion: a vector that grows moves its strings, and
  // pointers taken earlier could dangle.
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // The argument lists and redirections are ready by now, so their cost stays out of the figure.
  const auto start = std::chrono::steady_clock::now();
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  int status = 0;
  if (failed == 0) ::waitpid(pid, &status, 0);
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  // A child killed by a signal fails too. posix_spawn returns its error number, hence
  // strerror(failed) rather than errno.
  if (failed != 0 || !WIFEXITED(status) || WEXITSTATUS(status) > okUpTo) {
    std::fprintf(stderr, "bench: %s failed (%s)\n", args[0].c_str(), failed != 0 ? std::strerror(failed) : "status");
    std::exit(1);
  }
  return std::chrono::duration<double, std::milli>(end - start).count();
}

struct Row {
  std::string what;
  std::vector<std::string> args;
  std::vector<std::string> env;
  std::string request;  // written before each run of the server; empty for tarnwell-find
  // Marks rows judged against the target; the others show a dash.
  bool target = false;
  std::vector<double> times;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s BBS FIND MAKE_LIST WORKDIR [ROUNDS]\n", argv[0]);
    return 2;
  }
  const std::string bbs = argv[1], find = argv[2], makeList = argv[3];
  const fs::path work = fs::absolute(argv[4]);
  // Text that is no number counts as 0 and is raised to 1, so each row has at least one time to
  // sort and print.
  const int rounds = argc > 5 ? std::max(1, std::atoi(argv[5])) : 21;
  fs::create_directories(work);
  const fs::path list = work / "bbslist-1mb.txt";
  // Run for its file, not its time; here only status 0 will do.
  Time({makeList, list.string(), "1", "1", "realistic"}, {}, 0);
  Write(work / "wp.sys", WhitePages(10000));
  const fs::path mail = work / "mail.in";
  const fs::path request = work / "l_serv01.in";
  Write(work / "with-wp.conf", "list = " + list.string() + "\nwp = " + (work / "wp.sys").string() +
                                   "\nimport = " + mail.string() + "\nlog = " + (work / "bbs.log").string() + "\n");
  Write(work / "list-only.conf", "list = " + list.string() + "\nimport = " + mail.string() + "\nlog = " +
                                     (work / "bbs.log").string() + "\n");
  const std::string one = "SP BBSLST < W6USR\nSTATE CA\n\n/EX\n";
  // The line ends are mixed on purpose of the request text: plain newlines and CR LF both occur.
  // The ten searches must match the row's label.
  const std::string ten =
      "SP BBSLST < W6USR\nSTATE CA\nCITY SAN JOSE\r\nZIP 995*\r\nGRID CN85*\r\nHROUTE DEU\r\nROUTE W6*\r\n"
      "STATE AK\r\nCITY SPRINGFIELD\r\nHROUTE EURO\r\nROUTE KA6XYZ\r\n\n/EX\n";
  const std::string withWp = "TARNWELL_BBS_CONF=" + (work / "with-wp.conf").string();
  const std::string listOnly = "TARNWELL_BBS_CONF=" + (work / "list-only.conf").string();
  std::vector<Row> rows = {
      {"tarnwell-bbs, STATE CA, list and wp.sys", {bbs, request.string()}, {withWp}, one, true, {}},
      {"tarnwell-bbs, 10 searches, list and wp.sys", {bbs, request.string()}, {withWp}, ten, true, {}},
      {"tarnwell-bbs, STATE CA, list only", {bbs, request.string()}, {listOnly}, one, false, {}},
      {"tarnwell-find --state CA, the same list", {find, "--state", "CA", list.string()}, {}, "", false, {}},
  };
  // fbbgetconf names the import file where the settings do not.
  if (::access("/usr/sbin/fbbgetconf", X_OK) == 0) {
    Write(work / "fbb.conf", "import = " + mail.string() + "\n");
    // Has no import line; fbb.conf names the same mail file, so the check for an answer works for
    // this row as well.
    Write(work / "fbbgetconf.conf", "list = " + list.string() + "\nwp = " + (work / "wp.sys").string() +
                                        "\nlog = " + (work / "bbs.log").string() + "\n");
    rows.push_back({"tarnwell-bbs, STATE CA, import from fbbgetconf",
                    {bbs, request.string()},
                    {"TARNWELL_BBS_CONF=" + (work / "fbbgetconf.conf").string(),
                     "FBBCONF=" + (work / "fbb.conf").string(), "PATH=/usr/sbin:/usr/bin:/bin"},
                    one,
                    true,
                    {}});
  }
  for (int round = 0; round < rounds; ++round) {
    for (Row& row : rows) {
      std::error_code ignored;
      // An answer left from the previous run would pass for this one's. The error is ignored since
      // there may be no file yet.
      fs::remove(mail, ignored);
      if (!row.request.empty()) Write(request, row.request);
      row.times.push_back(Time(row.args, row.env, 1));
      // An answered request is gone and the mail file is there; a status of 0 or 1 alone would not
      // show that.
      if (!row.request.empty() && (fs::exists(request) || !fs::exists(mail))) {
        std::fprintf(stderr, "bench: %s gave no answer\n", row.what.c_str());
        return 1;
      }
    }
  }
  std::printf("%d rounds; wp.sys %ju bytes (10000 records), list %ju bytes\n\n", rounds,
              static_cast<std::uintmax_t>(fs::file_size(work / "wp.sys")), static_cast<std::uintmax_t>(fs::file_size(list)));
  std::printf("| run | best ms | median ms | target | met |\n|---|---|---|---|---|\n");
  for (Row& row : rows) {
    std::sort(row.times.begin(), row.times.end());
    // The middle of 21 times is the eleventh; of an even number, the upper of the two middle ones.
    const double median = row.times[row.times.size() / 2];
    // The unrounded median is compared, so 20.004 prints as 20.00 and still gets NO. A missed
    // target leaves the exit status at 0.
    std::printf("| %s | %.2f | %.2f | %s | %s |\n", row.what.c_str(), row.times.front(), median,
                row.target ? "<= 20 ms" : "-", row.target ? (median <= kTargetMs ? "yes" : "NO") : "-");
  }
  return 0;
}
