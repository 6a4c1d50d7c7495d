// Writes a synthetic BBS list of a given size: one BBS per line, call sign,
// H-route (some with a grid square), location group in braces, and now and
// then a heading or comment line. The same seed and mode give the same file.
//
//   tarnwell-make-list <output> <megabytes> [seed] [mode]
//
// Modes: "bench" (the default) has even spreads of calls, states, cities and
// zip codes. "skewed" has the same record shape and line ends (CR LF) with
// other spreads, chosen so that the bytes of the bench's keys turn up far more
// often, also outside their fields: call signs mostly "QX" and "Q", regions
// and states drawn from all letters with Z, Q and X heavy, many cities that
// begin like TESTVILLE, zip codes that often begin with 99, and a free-text
// remark after many location groups. "spread" has the skewed spreads but keeps
// to the record shape: two blanks after every call sign, nothing after the
// location group.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

class ListMaker {
 public:
  virtual ~ListMaker() = default;
  virtual std::string Line() = 0;
  virtual const char* LineEnd() const = 0;
};

class BenchList : public ListMaker {
 public:
  explicit BenchList(unsigned seed) : random_(seed) {
    const char* syllables[] = {"TEST", "NORTH", "FIELD", "VILLE", "BROOK", "HAVEN", "MILL", "PORT",
                               "RIDGE", "STONE", "WOOD", "LAKE", "GLEN", "FORD", "BURY", "DALE"};
    for (const char* a : syllables) {
      for (const char* b : syllables) {
        if (std::string(a) != b) cities_.push_back(std::string(a) + b);
      }
    }
    // Some two-word cities, so that a city key also finds longer names.
    for (int i = 0; i < 40; ++i) cities_.push_back(cities_[static_cast<std::size_t>(i)] + " HEIGHTS");
    for (char a = 'Q'; a <= 'Z'; ++a) {
      for (char b : {'A', 'E', 'K', 'Y', 'Z'}) states_.push_back(std::string{a, b});
    }
    for (int i = 0; i < 60; ++i) {
      regions_.push_back("#" + Letters(3 + Pick(3)));
    }
  }

  const char* LineEnd() const override { return "\r\n"; }

  std::string Line() override {
    if (Pick(1000) == 0) return Pick(2) ? "; ---- list continues ----" : "   BBS LIST (SYNTHETIC)   ";
    const std::string& state = states_[Pick(states_.size())];
    std::string line = CallSign();
    line += "  ";
    if (Pick(3) == 0) line += "." + Grid();
    line += "." + regions_[Pick(regions_.size())] + "." + state + ".CTRY.CONT";
    line += " { " + cities_[Pick(cities_.size())] + " " + state + " " + Zip() + " }";
    return line;
  }

 private:
  std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
  std::string Letters(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('A' + Pick(26));
    return s;
  }
  std::string CallSign() {
    static const char* const prefixes[] = {"QX", "QY", "QZ", "XQ", "ZQ", "Q", "X"};
    return prefixes[Pick(7)] + std::to_string(Pick(10)) + Letters(1 + Pick(3));
  }
  std::string Grid() {
    return std::string{static_cast<char>('A' + Pick(18)), static_cast<char>('A' + Pick(18))} +
           std::to_string(Pick(10)) + std::to_string(Pick(10));
  }
  std::string Zip() {
    std::string zip = std::to_string(10000 + Pick(90000));
    return zip;
  }

  std::mt19937 random_;
  std::vector<std::string> cities_;
  std::vector<std::string> states_;
  std::vector<std::string> regions_;
};

class SkewedList : public ListMaker {
 public:
  // `strayFromShape`: a single blank after some call signs and a remark after
  // many location groups.
  SkewedList(unsigned seed, bool strayFromShape) : random_(seed), strayFromShape_(strayFromShape) {
    const char* starts[] = {"TEST", "TESTVIL", "TESTVILLA", "VILLE", "ZZYZX", "QUARRY", "ZION", "NORTH"};
    const char* ends[] = {"VILLE", "LAKE", "ZZ", "GATE", "BURY", "TON", "LE", "VILLEZ"};
    for (const char* a : starts) {
      for (const char* b : ends) cities_.push_back(std::string(a) + b);
    }
    cities_.push_back("TESTVILLE");
    cities_.push_back("TESTVILLE HEIGHTS");
  }

  const char* LineEnd() const override { return "\r\n"; }

  std::string Line() override {
    if (Pick(200) == 0) return Pick(2) ? "; ZZ 995 TESTVILLE QX1 .ZZ. (remarks)" : "QX1 LIST ZZ EDITION";
    const std::string state = Letters(2);
    std::string line = CallSign();
    line += strayFromShape_ && Pick(4) == 0 ? " " : "  ";
    if (Pick(2) == 0) line += "." + Grid();
    for (std::size_t parts = 1 + Pick(3); parts > 0; --parts) line += ".#" + Letters(2 + Pick(4));
    line += "." + state + ".CTRY.CONT";
    line += " { " + cities_[Pick(cities_.size())] + " " + state + " " + Zip() + " }";
    if (strayFromShape_ && Pick(3) == 0) line += " ZZ-NET " + Zip() + " QX1 LINK TESTVILLE";
    return line;
  }

 private:
  std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
  // Letters with Z, Q and X about as common as all the others together.
  char Letter() {
    static const char heavy[] = {'Z', 'Q', 'X'};
    return Pick(2) == 0 ? heavy[Pick(3)] : static_cast<char>('A' + Pick(26));
  }
  std::string Letters(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += Letter();
    return s;
  }
  std::string CallSign() {
    static const char* const prefixes[] = {"QX", "QX", "QX", "Q", "Q", "QZ", "X"};
    return prefixes[Pick(7)] + std::to_string(Pick(3) == 0 ? 1 : Pick(10)) + Letters(1 + Pick(3));
  }
  std::string Grid() {
    return std::string{static_cast<char>('A' + Pick(18)), static_cast<char>('A' + Pick(18))} +
           std::to_string(Pick(10)) + std::to_string(Pick(10));
  }
  std::string Zip() { return Pick(3) == 0 ? "99" + std::to_string(100 + Pick(900)) : std::to_string(10000 + Pick(90000)); }

  std::mt19937 random_;
  bool strayFromShape_;
  std::vector<std::string> cities_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT MEGABYTES [SEED] [bench|skewed|spread]\n", argv[0]);
    return 2;
  }
  const std::string mode = argc > 4 ? argv[4] : "bench";
  if (mode != "bench" && mode != "skewed" && mode != "spread") {
    std::fprintf(stderr, "unknown mode %s: bench, skewed or spread\n", mode.c_str());
    return 2;
  }
  const double megabytes = std::atof(argv[2]);
  const unsigned seed = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 1u;
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  const auto limit = static_cast<unsigned long long>(megabytes * 1e6);
  std::unique_ptr<ListMaker> maker;
  if (mode == "bench") {
    maker = std::make_unique<BenchList>(seed);
  } else {
    maker = std::make_unique<SkewedList>(seed, mode == "skewed");
  }
  unsigned long long written = 0;
  std::string chunk;
  while (written < limit) {
    chunk.clear();
    while (chunk.size() < (1u << 20) && written + chunk.size() < limit) {
      chunk += maker->Line();
      chunk += maker->LineEnd();
    }
    if (std::fwrite(chunk.data(), 1, chunk.size(), out) != chunk.size()) {
      std::perror(argv[1]);
      return 1;
    }
    written += chunk.size();
  }
  if (std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
