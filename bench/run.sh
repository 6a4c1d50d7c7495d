#!/usr/bin/env bash
# Times the list scan beside grep and cat on one synthetic list in the page cache.
#
#   bench/run.sh                 # 50 MB list
#   BENCH_MB=500 bench/run.sh    # 500 MB list
#
# Settings (environment): BENCH_MB (list size, default 50), BENCH_RUNS (best of,
# default 3), BENCH_SEED (default 1), BENCH_DATA (work directory, default
# bench/data beside this script), BENCH_RSS=0 to skip the 1 MB / 1 GB memory
# comparison, BUILD (build directory holding the bench programs, default build),
# or MAKE_LIST and SCAN_BENCH naming the programs directly.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD:-$here/../build}
make_list=${MAKE_LIST:-$build/bench/tarnwell-make-list}
scan_bench=${SCAN_BENCH:-$build/bench/tarnwell-scan-bench}
find_bin=${FIND_BIN:-$build/tarnwell-find}
mb=${BENCH_MB:-50}
runs=${BENCH_RUNS:-3}
seed=${BENCH_SEED:-1}
data=${BENCH_DATA:-$here/data}
mkdir -p "$data"
list=$data/list-${mb}mb-${seed}.txt

for tool in "$make_list" "$scan_bench"; do
  [[ -x $tool ]] || { echo "missing $tool: build the bench targets first" >&2; exit 1; }
done

[[ -f $list ]] || "$make_list" "$list" "$mb" "$seed"
bytes=$(stat -c %s "$list")
cat "$list" >/dev/null  # into the page cache

now() { date +%s%N; }
mbps() { awk -v b="$bytes" -v ns="$1" 'BEGIN { printf "%.0f", b / 1e6 / (ns / 1e9) }'; }

# Best time in nanoseconds of running "$@" $runs times. Every run writes new
# files: replacing a big file that is still being written back costs the
# file system far more than the copy itself, and would drown the figures.
best_ns() {
  local best=0 start end
  for ((i = 0; i < runs; i++)); do
    rm -f "$data"/*.out
    start=$(now)
    "$@"
    end=$(now)
    ((best == 0 || end - start < best)) && best=$((end - start))
  done
  echo "$best"
}

grep_to_file() { LC_ALL=C grep -F -e "$1" "$list" >"$data/grep.out" || true; }
grep_v_to_file() { LC_ALL=C grep -v -F -e "$1" "$list" >"$data/grep-v.out" || true; }
cat_to_file() { cat "$list" >"$data/cat.out"; }
engine() { "$scan_bench" "$list" "$1" "$2" "$data/engine.out" "${@:3}" >/dev/null; }

# name | menu letter | typed key | internal key (the text grep looks for)
searches=(
  "state|S|ZZ| ZZ "
  "zip-wildcard|Z|995*| 995"
  "city|C|TESTVILLE|TESTVILLE"
  "h-route|H|ZZ|.ZZ."
  "route-prefix|R|QX1*|QX1"
)

lines=$(awk 'END { print NR }' "$list")
echo "list: $list, $((bytes / 1000000)) MB, $lines lines; best of $runs; nproc $(nproc)"
cat_ns=$(best_ns cat_to_file)
echo "cat > file: $(mbps "$cat_ns") MB/s"
echo
printf "%-13s %8s | %10s %10s %6s | %10s %10s %6s %8s\n" search hits engine "grep -F" ratio \
  "engine+rem" "grep -v -F" ratio "vs cat"
for entry in "${searches[@]}"; do
  IFS='|' read -r name letter typed key <<<"$entry"
  e_ns=$(best_ns engine "$letter" "$typed")
  hits=$(awk 'END { print NR }' "$data/engine.out")
  g_ns=$(best_ns grep_to_file "$key")
  r_ns=$(best_ns engine "$letter" "$typed" "$data/engine-rest.out")
  v_ns=$(best_ns grep_v_to_file "$key")
  e=$(mbps "$e_ns"); g=$(mbps "$g_ns"); r=$(mbps "$r_ns"); v=$(mbps "$v_ns"); c=$(mbps "$cat_ns")
  printf "%-13s %8s | %10s %10s %6s | %10s %10s %6s %8s\n" "$name" "$hits" "$e" "$g" \
    "$(awk -v a="$e" -v b="$g" 'BEGIN { printf "%.2f", a / b }')" "$r" "$v" \
    "$(awk -v a="$r" -v b="$v" 'BEGIN { printf "%.2f", a / b }')" \
    "$(awk -v a="$r" -v b="$c" 'BEGIN { printf "%.2f", a / b }')"
done
echo "(MB/s; ratio = engine / grep; vs cat = engine with remaining file / cat > file)"

# The batch command as a script would run it, beside grep and ripgrep with the
# same key, results to a file.
if [[ -x $find_bin ]]; then
  rg_bin=$(command -v rg || true)
  find_to_file() { "$find_bin" "-$1" "$2" "$list" --output "$data/find.out" || true; }
  rg_to_file() { LC_ALL=C "$rg_bin" --no-mmap -F -e "$1" "$list" >"$data/rg.out" || true; }
  echo
  printf "%-13s | %13s %10s %10s | %8s %8s\n" search tarnwell-find "grep -F" "rg -F" "/grep" "/rg"
  for entry in "${searches[@]}"; do
    IFS='|' read -r name letter typed key <<<"$entry"
    f=$(mbps "$(best_ns find_to_file "$letter" "$typed")")
    g=$(mbps "$(best_ns grep_to_file "$key")")
    if [[ -n $rg_bin ]]; then
      r=$(mbps "$(best_ns rg_to_file "$key")")
      rr=$(awk -v a="$f" -v b="$r" 'BEGIN { printf "%.2f", a / b }')
    else
      r="-"; rr="-"
    fi
    printf "%-13s | %13s %10s %10s | %8s %8s\n" "$name" "$f" "$g" "$r" \
      "$(awk -v a="$f" -v b="$g" 'BEGIN { printf "%.2f", a / b }')" "$rr"
  done
  echo "(MB/s; rg is absent unless ripgrep is installed: make bench installs it)"
fi

# The interactive program on a real terminal: 100,000 results through the
# pseudo-terminal harness, beside cat of the same lines.
terminal_tests=$build/tests/terminal_tests
if [[ -x $terminal_tests ]] && [[ ${BENCH_PTY:-1} != 0 ]]; then
  echo
  TARNWELL_PTY_BENCH=1 "$terminal_tests" --gtest_filter='ResultsTiming*' 2>&1 | grep -E '^(program|cat|ratio)' || true
fi

# --- printing (bench/print.sh): 100,000 results with the printer off beside on ---
if [[ ${BENCH_PRINT:-1} != 0 ]] && [[ -x $build/tests/terminal_tests ]]; then
  echo
  BUILD=$build "$here/print.sh"
fi
# --- end of printing ---

if [[ ${BENCH_RSS:-1} != 0 ]]; then
  echo
  small=$data/list-1mb-$seed.txt
  large=$data/list-1000mb-$seed.txt
  [[ -f $small ]] || "$make_list" "$small" 1 "$seed"
  [[ -f $large ]] || "$make_list" "$large" 1000 "$seed"
  for file in "$small" "$large"; do
    rss=$("$scan_bench" "$file" S ZZ "$data/engine.out" "$data/engine-rest.out" | sed 's/.*peak_rss_kb //')
    echo "peak RSS, state search with remaining file, $(($(stat -c %s "$file") / 1000000)) MB list: $rss kB"
  done
fi
rm -f "$data"/*.out
