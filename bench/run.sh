#!/usr/bin/env bash
# Times tarnwell-find beside ripgrep and cat on synthetic lists in the page
# cache, and prints one table: every figure, what it is held against, the
# ratio and its target.
#
#   bench/run.sh                 # 50 MB lists
#   BENCH_MB=500 bench/run.sh    # 500 MB lists
#
# Three lists: the bench's own ("bench"); one of the same record shape with
# other spreads of calls, states, cities and zip codes ("spread"), so that the
# ratios are seen to hold on more than one list; and one with those spreads
# that also strays from the record shape ("skewed"; see make_list.cpp).
#
# Settings (environment): BENCH_MB (list size, default 50), BENCH_RUNS (best
# of, default 5), BENCH_SEED (default 1), BENCH_DATA (work directory, default
# bench/data beside this script), BENCH_PTY=0 to skip the terminal figures,
# BENCH_RSS=0 to skip the 1 MB / 1 GB memory figures, BUILD (build directory,
# default build), or MAKE_LIST, SCAN_BENCH and FIND_BIN naming the programs.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${BUILD:-$here/../build}" && pwd)
make_list=${MAKE_LIST:-$build/bench/tarnwell-make-list}
scan_bench=${SCAN_BENCH:-$build/bench/tarnwell-scan-bench}
find_bin=${FIND_BIN:-$build/tarnwell-find}
terminal_tests=$build/tests/terminal_tests
mb=${BENCH_MB:-50}
runs=${BENCH_RUNS:-5}
seed=${BENCH_SEED:-1}
data=${BENCH_DATA:-$here/data}
mkdir -p "$data"
data=$(cd "$data" && pwd)

for tool in "$make_list" "$scan_bench" "$find_bin"; do
  [[ -x $tool ]] || { echo "missing $tool: build first" >&2; exit 1; }
done
rg_bin=$(command -v rg || true)
[[ -n $rg_bin ]] || { echo "ripgrep (rg) is missing: make bench installs it" >&2; exit 1; }

now() { date +%s%N; }

# Times one run of "$@" in nanoseconds. Every run writes new files:
# replacing a big file that is still being written back costs the file system
# far more than the copy itself, and would drown the figures.
time_ns() {
  local start end
  rm -f "$data"/*.out
  start=$(now)
  "$@"
  end=$(now)
  echo $((end - start))
}

# Times the commands named in $round_names (functions of the search in
# $letter, $typed and $key) $runs times in turns, one run of each per round,
# and keeps the best time of each in best[<name>]. Taking turns spreads
# the machine's own ups and downs over every command alike, so that the
# ratios between them hold even when the figures drift.
declare -A best
time_rounds() {
  local name t
  for name in "${round_names[@]}"; do best[$name]=0; done
  for ((i = 0; i < runs; i++)); do
    for name in "${round_names[@]}"; do
      t=$(time_ns "$name")
      if ((best[$name] == 0 || t < best[$name])); then best[$name]=$t; fi
    done
  done
}

mbps() { awk -v b="$bytes" -v ns="$1" 'BEGIN { printf "%.0f", b / 1e6 / (ns / 1e9) }'; }
ms() { awk -v ns="$1" 'BEGIN { printf "%.1f", ns / 1e6 }'; }
# ratio A B: A / B to two places.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# met RATIO OP TARGET: yes or no.
met() { awk -v r="$1" -v op="$2" -v t="$3" 'BEGIN { ok = op == ">=" ? r >= t : r <= t; print ok ? "yes" : "NO" }'; }

row() { printf "| %s | %s | %s | %s | %s | %s | %s | %s |\n" "$@"; }

cat_null() { cat "$list" >/dev/null; }
cat_file() { cat "$list" >"$data/cat.out"; }
# The search in $letter (tarnwell-find's option), $typed (its key) and $key
# (the text ripgrep looks for).
find_file() { "$find_bin" "-$letter" "$typed" "$list" --output "$data/find.out" || true; }
find_rest() { "$find_bin" "-$letter" "$typed" "$list" --output "$data/find.out" --remaining "$data/rest.out" || true; }
rg_mmap() { LC_ALL=C "$rg_bin" -F -e "$key" "$list" >"$data/rg.out" || true; }
rg_read() { LC_ALL=C "$rg_bin" --no-mmap -F -e "$key" "$list" >"$data/rg.out" || true; }

# name | letter | typed key | the text ripgrep looks for (the internal key)
searches=(
  "state|S|ZZ| ZZ "
  "zip-wildcard|Z|995*| 995"
  "city|C|TESTVILLE|TESTVILLE"
  "h-route|H|ZZ|.ZZ."
  "route-prefix|R|QX1*|QX1"
)

table=()
add() { table+=("$(row "$@")"); }
sizes=""

for mode in bench spread skewed; do
  list=$data/list-${mb}mb-${seed}-${mode}.txt
  [[ -f $list ]] || "$make_list" "$list" "$mb" "$seed" "$mode"
  bytes=$(stat -c %s "$list")
  lines=$(awk 'END { print NR }' "$list")
  sizes+="${sizes:+, }$mode list $((bytes / 1000000)) MB ($lines lines)"
  cat "$list" >/dev/null  # into the page cache
  inverse_mmap=0 inverse_read=0
  for entry in "${searches[@]}"; do
    IFS='|' read -r name letter typed key <<<"$entry"
    round_names=(cat_null find_file rg_mmap rg_read cat_file find_rest)
    time_rounds
    null_ns=${best[cat_null]} file_ns=${best[cat_file]}
    f_ns=${best[find_file]} m_ns=${best[rg_mmap]} r_ns=${best[rg_read]} rest_ns=${best[find_rest]}
    find_file
    hits=$(awk 'END { print NR }' "$data/find.out")
    vm=$(ratio "$m_ns" "$f_ns"); vr=$(ratio "$r_ns" "$f_ns")
    inverse_mmap=$(awk -v s="$inverse_mmap" -v r="$vm" 'BEGIN { print s + 1 / r }')
    inverse_read=$(awk -v s="$inverse_read" -v r="$vr" 'BEGIN { print s + 1 / r }')
    label="$name ($hits hits)"
    add "$mode" "$label" "results to a file, MB/s, beside rg -F" "$(mbps "$f_ns")" "$(mbps "$m_ns")" "$vm" ">= 1.0" "$(met "$vm" ">=" 1.0)"
    add "$mode" "$label" "results to a file, MB/s, beside rg --no-mmap -F" "$(mbps "$f_ns")" "$(mbps "$r_ns")" "$vr" ">= 1.0" "$(met "$vr" ">=" 1.0)"
    vc=$(ratio "$f_ns" "$null_ns")
    add "$mode" "$label" "results only, ms, beside cat list > /dev/null" "$(ms "$f_ns")" "$(ms "$null_ns")" "$vc" "<= 1.5" "$(met "$vc" "<=" 1.5)"
    vf=$(ratio "$file_ns" "$rest_ns")
    add "$mode" "$label" "with the remaining file, MB/s, beside cat list > file" "$(mbps "$rest_ns")" "$(mbps "$file_ns")" "$vf" ">= 0.8" "$(met "$vf" ">=" 0.8)"
  done
  n=${#searches[@]}
  hm=$(awk -v s="$inverse_mmap" -v n="$n" 'BEGIN { printf "%.2f", n / s }')
  hr=$(awk -v s="$inverse_read" -v n="$n" 'BEGIN { printf "%.2f", n / s }')
  add "$mode" "all five" "harmonic mean of the ratios beside rg -F" "" "" "$hm" ">= 1.15" "$(met "$hm" ">=" 1.15)"
  add "$mode" "all five" "harmonic mean of the ratios beside rg --no-mmap -F" "" "" "$hr" ">= 1.15" "$(met "$hr" ">=" 1.15)"

  # The interactive program through a pseudo-terminal, on the bench's list.
  if [[ $mode == bench && -x $terminal_tests && ${BENCH_PTY:-1} != 0 ]]; then
    out=$(TARNWELL_PTY_BENCH=1 TARNWELL_PTY_BENCH_LIST="$list" TARNWELL_PTY_BENCH_RG="$rg_bin" \
      "$terminal_tests" --gtest_filter='ResultsTiming*' 2>&1 || true)
    figure() { sed -n "s/^$1: *\([0-9.]*\) ms.*/\1/p" <<<"$out" | head -1; }
    program100k=$(sed -n 's/^program: *\([0-9.]*\) ms.*100000 results$/\1/p' <<<"$out")
    cat100k=$(figure cat)
    program=$(sed -n 's/^program: *\([0-9.]*\) ms.*state search.*/\1/p' <<<"$out")
    find_pty=$(figure tarnwell-find)
    rg_pty=$(figure rg)
    if [[ -n $program && -n $find_pty ]]; then
      v=$(ratio "$program" "$find_pty")
      add "$mode" "state" "interactive, Enter to <A>nother <Q>uit, ms, beside tarnwell-find to a file" "$program" "$find_pty" "$v" "<= 1.2" "$(met "$v" "<=" 1.2)"
    fi
    if [[ -n $program && -n $rg_pty ]]; then
      v=$(ratio "$program" "$rg_pty")
      add "$mode" "state" "interactive, ms, beside rg printing into the same terminal" "$program" "$rg_pty" "$v" "far below 1" "$(met "$v" "<=" 0.5)"
    fi
    if [[ -n $program100k && -n $cat100k ]]; then
      v=$(ratio "$program100k" "$cat100k")
      add "100,000 results" "state" "interactive, ms, beside cat of the results into the same terminal" "$program100k" "$cat100k" "$v" "-" "-"
    fi
    if [[ -z $program ]]; then
      echo "terminal figures missing; terminal_tests said:" >&2
      tail -20 <<<"$out" >&2
    fi
  fi
done


if [[ ${BENCH_RSS:-1} != 0 ]]; then
  for size in 1 1000; do
    file=$data/list-${size}mb-$seed-bench.txt
    [[ -f $file ]] || "$make_list" "$file" "$size" "$seed" bench
    kb=$("$scan_bench" "$file" S ZZ "$data/engine.out" "$data/engine-rest.out" | sed 's/.*peak_rss_kb //')
    add "$size MB" "state" "peak RSS, kB, results and remaining file" "$kb" "8192" "$(ratio "$kb" 8192)" "<= 1.0" "$(met "$(ratio "$kb" 8192)" "<=" 1.0)"
  done
  # Where hits are densest (one line in six), each slot of the read-ahead ring
  # also holds the block's remaining records.
  file=$data/list-${mb}mb-$seed-spread.txt
  kb=$("$scan_bench" "$file" R 'QX1*' "$data/engine.out" "$data/engine-rest.out" | sed 's/.*peak_rss_kb //')
  add "spread" "route-prefix" "peak RSS, kB, results and remaining file" "$kb" "8192" "$(ratio "$kb" 8192)" "<= 1.0" "$(met "$(ratio "$kb" 8192)" "<=" 1.0)"
fi
rm -f "$data"/*.out

echo "nproc $(nproc); $sizes; best of $runs; ratio: speed against the other (cost for the /dev/null and terminal rows)"
echo
row list search figure tarnwell other ratio target met
row --- --- --- ---: ---: ---: --- ---
printf "%s\n" "${table[@]}"

# --- printing (bench/print.sh): 100,000 results with the printer off beside on ---
if [[ ${BENCH_PRINT:-1} != 0 ]] && [[ -x $build/tests/terminal_tests ]]; then
  echo
  BUILD=$build "$here/print.sh"
fi
# --- end of printing ---
