#pragma once
// Records of the binary white pages built byte by byte from the documented
// layout: call 7, name 13, free 1, changed 1, seen 2, two times of 4 or 8
// bytes (little-endian), two home BBSs of 41, two zips of 9, two QTHs of 31.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwell::list::test {

struct WpRecord {
  std::string_view call{};
  char free = 0;
  char changed = 0;
  std::uint64_t modified = 0;
  std::string_view home{};
  std::string_view zip{};
  std::string_view qth{};
  std::string_view secondHome = "X0XXX.WRONG";  // the provisional set, never read
};

inline void PutText(std::vector<unsigned char>& out, std::string_view text, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i)
    out.push_back(i < text.size() ? static_cast<unsigned char>(text[i]) : 0);
}

inline void PutNumber(std::vector<unsigned char>& out, std::uint64_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i)
    out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
}

// One record; `timeWidth` 4 gives 194 bytes, 8 gives 202.
inline std::vector<unsigned char> MakeWpRecord(const WpRecord& r, std::size_t timeWidth) {
  std::vector<unsigned char> out;
  PutText(out, r.call, 7);
  PutText(out, "Name", 13);
  out.push_back(static_cast<unsigned char>(r.free));
  out.push_back(static_cast<unsigned char>(r.changed));
  PutNumber(out, 3, 2);
  PutNumber(out, r.modified, timeWidth);
  PutNumber(out, r.modified + 60, timeWidth);
  PutText(out, r.home, 41);
  PutText(out, r.secondHome, 41);
  PutText(out, r.zip, 9);
  PutText(out, "00000", 9);
  PutText(out, r.qth, 31);
  PutText(out, "Wrong Place", 31);
  return out;
}

inline std::string MakeWpFile(const std::vector<WpRecord>& records, std::size_t timeWidth) {
  std::string file;
  for (const WpRecord& record : records) {
    const std::vector<unsigned char> bytes = MakeWpRecord(record, timeWidth);
    file.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  return file;
}

}  // namespace tarnwell::list::test
