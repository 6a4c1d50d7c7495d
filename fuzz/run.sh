#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a while.
#
#   fuzz/run.sh [seconds per target, default 30]
#
# FUZZ_BUILD names the build directory (default build-fuzz beside the sources).
# Corpora grow in fuzz/corpus-<target>/; a crash leaves its input in the
# current directory as crash-*.
set -euo pipefail

seconds=${1:-30}
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/.." && pwd)
build=${FUZZ_BUILD:-$source_dir/build-fuzz}
clang=$(command -v clang++ || command -v clang++-14)

cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$clang" -DTARNWELL_TESTS=OFF -DTARNWELL_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target fuzz_match fuzz_line_reader fuzz_bbs_request

seed() {
  local dir=$1
  shift
  mkdir -p "$dir"
  local n=0
  for text in "$@"; do
    printf '%b' "$text" >"$dir/seed-$n"
    n=$((n + 1))
  done
}
line1='QX1AB  .#RGN.ZZ.CTRY.CONT { TESTVILLE ZZ 99501 }'
line2='QX1CD  .AB12.#RGN.YY.CTRY.CONT { TESTVILLE HEIGHTS YY 99512 }'
seed "$here/corpus-fuzz_match" \
  "\x05\x00QX1AB\xfe$line1\r\n$line2\r\n" \
  "\x00\x03ZZ\xfe$line1\r\n$line2\n9$line1\r" \
  "\x02\x10TESTVILLE\xfe $line2 \r\n{ X }\r\n" \
  "\x04\x01995*\xfe$line1\r\n$line2.\r\n"
seed "$here/corpus-fuzz_line_reader" "\x55a\r\nb\rc\nd" "\x0f\r\r\n\n\x00x\r"
# Requests as FBB writes them for a server: a user's, and one forwarded.
seed "$here/corpus-fuzz_bbs_request" \
  "SP BBSLST < W6USR\nSTATE CA\nCITY san jose\r\nzip 995*\r\n\n/EX\n" \
  "SP BBSLST < DL1ABC\nHROUTE DEU\nR:261231/1215Z 2211@N0TST.#NCA.CA.USA.NOAM [Sacramento] Z:95814 FBB7.00i\r\nR:261231/1200Z @:DB0XYZ-1.#NRW.DEU.EU [Essen] Z:45127\r\n\r\nR *\r\nG JO31*\r\n\n/EX\n" \
  "SP BBSLST < w6usr-15\nHELP\n\x1b[2J\xe9\r\n\n/EX\n"

status=0
for target in fuzz_match fuzz_line_reader fuzz_bbs_request; do
  echo "== $target, $seconds s"
  log=$build/$target.log
  if "$build/fuzz/$target" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
    "$here/corpus-$target" >"$log" 2>&1; then
    grep -E "^(#[0-9]+.*DONE|Done|stat::number_of_executed_units|stat::peak_rss_mb)" "$log" || true
  else
    status=1
    grep -E -A20 "ERROR|deadly signal" "$log" | head -40
    echo "$target failed; full log in $log"
  fi
done
exit $status
