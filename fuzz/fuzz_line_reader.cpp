// The reader against the plain splitting rule, with Next and the bulk view
// used in turns that the input decides.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input.h"
#include "io/line_ends.h"
#include "io/line_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarnwell;
  if (size < 2) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  const unsigned pattern = data[0];
  const std::size_t blockSize = data[1] % 17 + 1;
  std::string expected;
  std::size_t expectedCount = 0;
  fuzz::SplitPlain(bytes, &expected, &expectedCount);

  LineReader reader(UniqueFd(fuzz::MemoryFile(bytes)), "fuzz", blockSize);
  std::string got;
  std::size_t count = 0;
  for (unsigned turn = 0;; ++turn) {
    if ((pattern >> (turn % 8)) & 1u) {
      std::string_view line;
      if (!reader.Next(line)) break;
      got += line;
      got += '\x01';
      ++count;
    } else {
      // Take the first whole line of the bulk view by hand.
      const std::string_view view = reader.Fill();
      if (view.empty()) break;
      const char* p = view.data();
      const char* end = p + view.size();
      const char* stop = FindLineEnd(p, end);
      got.append(p, stop);
      got += '\x01';
      ++count;
      reader.Consume(static_cast<std::size_t>(stop - p) + (stop == end ? 0 : LineEndLength(stop, end)));
    }
  }
  if (got != expected || count != expectedCount) std::abort();
  return 0;
}
