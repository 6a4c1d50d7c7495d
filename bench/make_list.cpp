// Writes a synthetic BBS list of a given size: one BBS per line, call sign,
// H-route (some with a grid square), location group in braces, CR LF line ends,
// and now and then a heading or comment line. The same seed gives the same file.
//
//   tarnwell-make-list <output> <megabytes> [seed]

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

class ListMaker {
 public:
  explicit ListMaker(unsigned seed) : random_(seed) {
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

  std::string Line() {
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT MEGABYTES [SEED]\n", argv[0]);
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
  ListMaker maker(seed);
  unsigned long long written = 0;
  std::string chunk;
  while (written < limit) {
    chunk.clear();
    while (chunk.size() < (1u << 20) && written + chunk.size() < limit) {
      chunk += maker.Line();
      chunk += "\r\n";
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
