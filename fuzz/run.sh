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
cmake --build "$build" --target fuzz_match fuzz_line_reader fuzz_bbs_request fuzz_list_import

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

# Sources of every import format (the first byte picks the format, 7 and up:
# told by the content), with R: lines, Z: zips, .EU and .EURO, Latin-1, SSIDs.
seed "$here/corpus-fuzz_list_import" \
  "\x01SP N0TST @ N0TST.#NCA.CA.USA.NOAM < W6USR\r\nR:261231/1210Z 48213@KA6XYZ.#NCA.CA.USA.NOAM [Sacramento] Z:95814 FBB7.00i\r\nR:261230/0800Z @:DB0ESN-1.#NRW.DEU.EU #:77 [E|JO31MK] \$:77_DB0ESN\r\nR:261229/1000Z 12@GB7BPQ.#23.GBR.EURO [M\xfcnchen] BPQ6.0.24\r\n" \
  "\x00On 261201 W1ABC/I @ W1ABC.#WMA.MA.USA.NOAM zip 01101 Bob Springfield, MA\nOn 261230 K1USR/U @ W1ABC.#WMA.MA.USA.NOAM zip ? Al ?\n" \
  "\x02V N6RME.#NCA.CA.USA.NOAM\r\n# K7ZS.OR.USA.NOAM\r\nP IK1GKJ .IK1MSL.IPIE.ITA.EU\r\n" \
  "\x04R1 :\n{\n  c = \"N0JAL\";\n  T = 73;\n  h = \"N0JAL.OR.USA.NOAM\";\n  z = \"97009\";\n  q = \"Damascus CN85sj\";\n  m = 1321747200L;\n};\n" \
  "\x05n6rme.#nca.ca.usa.noam           1508345100    \n" \
  "\x06\xef\xbb\xbfQX1AB  .#RGN.ZZ.USA.NOAM { TESTVILLE ZZ 99501 }\r\n7M3TJZ  .#KAN.JPN.ASIA { TOKYO }\r\nVK2TV  .QF68JX.#MNC.NSW.AUS.OC { KEMPSEY NSW }\r\n" \
  "\x07F6ABC  .FMLR.FRA.EU { 34000 }\r\n\0K7ZS  .OR.USA.NOAM\r\n"
command -v python3 >/dev/null && python3 - "$here/corpus-fuzz_list_import/seed-wpsys" <<'PY'
import struct, sys
def text(t, n): return t.encode("latin-1").ljust(n, b"\0")[:n]
def record(call, changed, when, home, zip, qth):
    return (text(call, 7) + text("Name", 13) + b"\0" + changed + struct.pack("<Hqq", 1, when, when)
            + text(home, 41) + text(home, 41) + text(zip, 9) + text(zip, 9) + text(qth, 31) + text(qth, 31))
open(sys.argv[1], "wb").write(b"\x03" + record("KA6XYZ", b"I", 1798719000, "KA6XYZ.#NCA.CA.USA.NOAM", "95814", "Sacramento")
                               + record("DL1ABC", b"G", 1798632000, "DB0ESN.#NRW.DEU.EU", "", "Essen"))
PY

status=0
for target in fuzz_match fuzz_line_reader fuzz_bbs_request fuzz_list_import; do
  echo "== $target, $seconds s"
  log=$build/$target.log
  # The import's lines are cut at 4 KiB: longer inputs reach that too.
  max_len=4096
  [ "$target" = fuzz_list_import ] && max_len=12000
  if "$build/fuzz/$target" -max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1 \
    "$here/corpus-$target" >"$log" 2>&1; then
    grep -E "^(#[0-9]+.*DONE|Done|stat::number_of_executed_units|stat::peak_rss_mb)" "$log" || true
  else
    status=1
    grep -E -A20 "ERROR|deadly signal" "$log" | head -40
    echo "$target failed; full log in $log"
  fi
done
exit $status
