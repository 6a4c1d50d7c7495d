#!/usr/bin/env bash
# Speed of `tarnwell-list import` on a generated white-pages file, beside
# `sort -u` of the same file. BUILD names the build directory (default:
# build); LINES the number of update lines (default: 2000000), BBSS the
# number of distinct BBSs among them (default: 20000).
set -euo pipefail
build=${BUILD:-build}
lines=${LINES:-2000000}
bbss=${BBSS:-20000}
list_bin=$build/tarnwell-list
[ -x "$list_bin" ] || { echo "list_bench: no $list_bin; build first or set BUILD" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/list-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Users at BBSs, and each BBS's own /I entry now and then.
awk -v n="$lines" -v b="$bbss" 'BEGIN {
  srand(7);
  split("CA OR WA TX FL NY IL OH MI IN", st, " ");
  for (i = 0; i < n; i++) {
    k = int(rand() * b);
    bbs = sprintf("Q%c%dB%c%c", 65 + k % 26, k % 10, 65 + int(k / 26) % 26, 65 + int(k / 676) % 26);
    s = st[1 + k % 10];
    route = sprintf("%s.#R%d.%s.USA.NOAM", bbs, k % 50, s);
    day = sprintf("%02d%02d%02d", 10 + i % 15, 1 + i % 12, 1 + i % 28);
    if (i % 7 == 0)
      printf "On %s %s/I @ %s zip %05d Op Town%d, %s FN%02d\n", day, bbs, route, k % 99999, k % 900, s, k % 100;
    else
      printf "On %s U%dSR/U @ %s zip ? Name ?\n", day, i % 9, route;
  }
}' > "$work/wp.txt"
size=$(stat -c %s "$work/wp.txt")

seconds() {
  local start end
  start=$(date +%s%N)
  "$@"
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }'
}
t_import=$(seconds "$list_bin" import "$work/wp.txt" --output "$work/list.txt" 2>"$work/import.log")
t_sort=$(seconds sort -u "$work/wp.txt" -o "$work/sorted.txt")
rss=""
if [ -x /usr/bin/time ]; then
  rss=$(/usr/bin/time -f %M "$list_bin" import "$work/wp.txt" --output "$work/list2.txt" 2>&1 >/dev/null | tail -1)
fi
printf 'input: %d lines, %d bytes; %s\n' "$lines" "$size" "$(tail -1 "$work/import.log")"
printf 'tarnwell-list import: %.2f s, %.0f entries/s%s\n' "$t_import" "$(awk -v n="$lines" -v t="$t_import" 'BEGIN { print n / t }')" \
  "${rss:+, max RSS ${rss} KiB}"
printf 'sort -u:              %.2f s, %.0f lines/s\n' "$t_sort" "$(awk -v n="$lines" -v t="$t_sort" 'BEGIN { print n / t }')"
