#!/usr/bin/env bash
# Times tarnwell-find beside ripgrep, cat and dd on synthetic lists of real
# field spreads in the page cache, and prints one table: every figure, what it
# is held against, the ratio and its target. A figure that cannot be taken
# fails the bench (status 1); a target that is missed is marked NO.
#
#   bench/run.sh                 # 50 MB lists
#   BENCH_MB=500 bench/run.sh    # 500 MB lists
#
# Two lists (see make_list.cpp): "realistic", searched for keys a user types
# (a big state, a zip prefix, an ordinary city, a state and a country as
# H-route parts, a common call prefix), and "fewhits", where the same kinds of
# key find a few hundred lines in 500 MB.
#
# Every command of a search runs once per round, in turns, for BENCH_RUNS
# rounds; each keeps its best wall time and, apart, its least CPU time (user
# plus system, children included).
#
# Then lists of the sizes real ones have (20 lines, 100 KB, 1 MB): whole
# processes of tarnwell-find beside GNU grep -F and rg -F, each writing its
# results to standard output (a file), in turns, best of BENCH_SMALL_RUNS
# (default 31), on all cores, one and two; and the program's own start
# (--version) beside /bin/true.
#
# Settings (environment): BENCH_MB (list size, default 50), BENCH_RUNS (best
# of, default 5), BENCH_SEED (default 1), BENCH_DATA (work directory, default
# bench/data beside this script), BENCH_SMALL=0 to skip the small lists,
# BENCH_PTY=0 to skip the terminal figures,
# BENCH_RSS=0 to skip the memory figures, BENCH_PRINT=0 to skip printing,
# BUILD (build directory, default build), or MAKE_LIST, SCAN_BENCH and
# FIND_BIN naming the programs.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${BUILD:-$here/../build}" && pwd)
make_list=${MAKE_LIST:-$build/bench/tarnwell-make-list}
scan_bench=${SCAN_BENCH:-$build/bench/tarnwell-scan-bench}
run_turns=${RUN_TURNS:-$build/bench/tarnwell-run-turns}
find_bin=${FIND_BIN:-$build/tarnwell-find}
terminal_tests=$build/bench/terminal_perftests
mb=${BENCH_MB:-50}
runs=${BENCH_RUNS:-5}
seed=${BENCH_SEED:-1}
data=${BENCH_DATA:-$here/data}
mkdir -p "$data"
data=$(cd "$data" && pwd)

for tool in "$make_list" "$scan_bench" "$run_turns" "$find_bin"; do
  [[ -x $tool ]] || { echo "missing $tool: build first" >&2; exit 1; }
done
rg_bin=$(command -v rg || true)
[[ -n $rg_bin ]] || { echo "ripgrep (rg) is missing: make bench installs it" >&2; exit 1; }
for tool in taskset dd awk grep; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done
# Two cores to pin to: 0 and the next one the bench may use.
cores=$(taskset -pc $$ | sed 's/.*: //')
[[ $cores == *[,-]* ]] || { echo "the two-core rows need two cores; this shell may use $cores" >&2; exit 1; }

fail() { echo "bench: $*" >&2; exit 1; }

# Runs "$@"; status 0 (found) and 1 (nothing found) are both answers, anything
# else fails the bench.
run_ok() {
  local status=0
  "$@" 2>>"$data/stderr.txt" || status=$?
  ((status <= 1)) || { cat "$data/stderr.txt" >&2; fail "$* ended with status $status"; }
}

# Microseconds since the epoch, without starting a process.
now_us() { local t=$EPOCHREALTIME; echo "${t/[.,]/}"; }

# One run of the command named $1: sets wall_us and cpu_ms. Every run writes
# new files: replacing a big file that is still being written back costs the
# file system far more than the copy itself, and would drown the figures.
measure() {
  local start end
  rm -f "$data"/*.out
  TIMEFORMAT='%3U %3S'
  start=$(now_us)
  { time "$1"; } 2>"$data/time.txt"
  end=$(now_us)
  wall_us=$((end - start))
  cpu_ms=$(awk 'NR == 1 && NF == 2 { printf "%.0f", ($1 + $2) * 1000; ok = 1 } END { if (!ok) exit 1 }' "$data/time.txt") ||
    fail "no CPU time for $1: $(cat "$data/time.txt")"
}

# Times the commands named in $round_names $runs times in turns, one run of
# each per round; keeps the best wall time of each in wall[<name>] and the
# least CPU time in cpu[<name>]. Taking turns spreads the machine's own ups
# and downs over every command alike, so that the ratios hold even when the
# figures drift.
declare -A wall cpu
time_rounds() {
  local name i
  for name in "${round_names[@]}"; do wall[$name]=0; cpu[$name]=0; done
  for ((i = 0; i < runs; i++)); do
    for name in "${round_names[@]}"; do
      measure "$name"
      if ((wall[$name] == 0 || wall_us < wall[$name])); then wall[$name]=$wall_us; fi
      if ((i == 0 || cpu_ms < cpu[$name])); then cpu[$name]=$cpu_ms; fi
    done
  done
}

ms() { awk -v us="$1" 'BEGIN { printf "%.1f", us / 1000 }'; }
# ratio A B: A / B to two places; a zero B fails the bench.
ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { if (b <= 0) exit 1; printf "%.2f", a / b }' || fail "ratio $1 / $2"
}
# met RATIO OP TARGET: yes or NO.
met() { awk -v r="$1" -v op="$2" -v t="$3" 'BEGIN { ok = op == ">=" ? r >= t : r <= t; print ok ? "yes" : "NO" }'; }

table=()
missed=0
checked=0
row() { printf "| %s | %s | %s | %s | %s | %s | %s | %s |\n" "$@"; }
# add LIST SEARCH FIGURE TARNWELL OTHER RATIO OP TARGET: a row with a target;
# OP "-" for a row without one.
add() {
  local verdict=-
  [[ -n $4 && -n $5 && -n $6 ]] || fail "a figure is missing in: $*"
  if [[ $7 != - ]]; then
    verdict=$(met "$6" "$7" "$8")
    checked=$((checked + 1))
    [[ $verdict == yes ]] || missed=$((missed + 1))
  fi
  table+=("$(row "$1" "$2" "$3" "$4" "$5" "$6" "$([[ $7 == - ]] && echo - || echo "$7 $8")" "$verdict")")
}

one_core=${cores%%[,-]*}
# The first two cores of the list the shell may use, as taskset spells them.
two_cores=$(awk -v list="$cores" 'BEGIN {
  n = split(list, parts, ","); got = 0; out = ""
  for (i = 1; i <= n && got < 2; i++) {
    if (split(parts[i], r, "-") == 2) { for (c = r[1]; c <= r[2] && got < 2; c++) { out = out (got ? "," : "") c; got++ } }
    else { out = out (got ? "," : "") parts[i]; got++ }
  }
  print out }')

cat_null() { run_ok cat "$list" >/dev/null; }
dd_null() { run_ok dd if="$list" of=/dev/null bs=1M status=none; }
cat_file() { run_ok cat "$list" >"$data/cat.out"; }
# The search in $letter (tarnwell-find's option), $typed (its key) and $key
# (the text ripgrep looks for).
find_file() { run_ok "$find_bin" "-$letter" "$typed" "$list" --output "$data/find.out"; }
find_rest() { run_ok "$find_bin" "-$letter" "$typed" "$list" --output "$data/find.out" --remaining "$data/rest.out"; }
rg_mmap() { LC_ALL=C run_ok "$rg_bin" -F -e "$key" "$list" >"$data/rg.out"; }
rg_read() { LC_ALL=C run_ok "$rg_bin" --no-mmap -F -e "$key" "$list" >"$data/rg.out"; }
find_1() { run_ok taskset -c "$one_core" "$find_bin" "-$letter" "$typed" "$list" --output "$data/find.out"; }
rg_mmap_1() { LC_ALL=C run_ok taskset -c "$one_core" "$rg_bin" -F -e "$key" "$list" >"$data/rg.out"; }
rg_read_1() { LC_ALL=C run_ok taskset -c "$one_core" "$rg_bin" --no-mmap -F -e "$key" "$list" >"$data/rg.out"; }
find_2() { run_ok taskset -c "$two_cores" "$find_bin" "-$letter" "$typed" "$list" --output "$data/find.out"; }
rg_mmap_2() { LC_ALL=C run_ok taskset -c "$two_cores" "$rg_bin" -F -e "$key" "$list" >"$data/rg.out"; }
rg_read_2() { LC_ALL=C run_ok taskset -c "$two_cores" "$rg_bin" --no-mmap -F -e "$key" "$list" >"$data/rg.out"; }

# list | name | letter | typed key | the text ripgrep looks for (the internal
# key, or for a call prefix the prefix with its call area, which turns up
# nowhere but at a line start)
searches=(
  "realistic|state CA|S|CA| CA "
  "realistic|zip 94*|Z|94*| 94"
  "realistic|city SPRINGFIELD|C|SPRINGFIELD|SPRINGFIELD"
  "realistic|h-route TX|H|TX|.TX."
  "realistic|h-route DEU|H|DEU|.DEU."
  "realistic|call prefix KA6*|R|KA6*|KA6"
  "fewhits|state AK|S|AK| AK "
  "fewhits|zip 995*|Z|995*| 995"
  "fewhits|city FAIRBANKS|C|FAIRBANKS|FAIRBANKS"
  "fewhits|h-route AK|H|AK|.AK."
  "fewhits|call prefix KL7*|R|KL7*|KL7"
)

round_names=(cat_null dd_null find_file rg_mmap rg_read cat_file find_rest find_1 rg_mmap_1 rg_read_1 find_2 rg_mmap_2
             rg_read_2)
sizes=""
declare -A inverse_mmap inverse_read searched
prepared=""
for entry in "${searches[@]}"; do
  IFS='|' read -r mode name letter typed key <<<"$entry"
  list=$data/list-${mb}mb-${seed}-${mode}.txt
  if [[ " $prepared " != *" $mode "* ]]; then
    [[ -f $list ]] || "$make_list" "$list" "$mb" "$seed" "$mode" || fail "cannot make $list"
    bytes=$(stat -c %s "$list")
    lines=$(awk 'END { print NR }' "$list")
    sizes+="${sizes:+; }$mode $((bytes / 1000000)) MB, $lines lines"
    prepared+=" $mode"
    inverse_mmap[$mode]=0 inverse_read[$mode]=0 searched[$mode]=0
  fi
  lines=$(awk 'END { print NR }' "$list")
  cat "$list" >/dev/null  # into the page cache
  time_rounds
  find_file
  hits=$(awk 'END { print NR }' "$data/find.out")
  rg_mmap
  rg_hits=$(awk 'END { print NR }' "$data/rg.out")
  label="$name ($hits hits; rg $rg_hits)"
  few=$([[ $mode == fewhits ]] && echo yes || echo no)
  sparse=$(awk -v h="$hits" -v n="$lines" 'BEGIN { print h * 10 < n ? "yes" : "no" }')

  f=${wall[find_file]} fc=${cpu[find_file]}
  vm=$(ratio "${wall[rg_mmap]}" "$f"); vr=$(ratio "${wall[rg_read]}" "$f")
  inverse_mmap[$mode]=$(awk -v s="${inverse_mmap[$mode]}" -v r="$vm" 'BEGIN { print s + 1 / r }')
  inverse_read[$mode]=$(awk -v s="${inverse_read[$mode]}" -v r="$vr" 'BEGIN { print s + 1 / r }')
  searched[$mode]=$((searched[$mode] + 1))
  add "$mode" "$label" "results to a file, ms, beside rg -F" "$(ms "$f")" "$(ms "${wall[rg_mmap]}")" "$vm" ">=" 1.0
  add "$mode" "$label" "results to a file, ms, beside rg --no-mmap -F" "$(ms "$f")" "$(ms "${wall[rg_read]}")" "$vr" ">=" 1.0
  op=$([[ $few == yes ]] && echo "<=" || echo -)
  add "$mode" "$label" "CPU ms (user + sys), beside rg -F" "$fc" "${cpu[rg_mmap]}" "$(ratio "$fc" "$(( ${cpu[rg_mmap]} > 0 ? ${cpu[rg_mmap]} : 1 ))")" "$op" 1.5
  add "$mode" "$label" "CPU ms (user + sys), beside rg --no-mmap -F" "$fc" "${cpu[rg_read]}" "$(ratio "$fc" "$(( ${cpu[rg_read]} > 0 ? ${cpu[rg_read]} : 1 ))")" "$op" 1.5
  op=$([[ $sparse == yes ]] && echo "<=" || echo -)
  add "$mode" "$label" "results only, ms, beside cat list > /dev/null" "$(ms "$f")" "$(ms "${wall[cat_null]}")" "$(ratio "$f" "${wall[cat_null]}")" "$op" 1.5
  add "$mode" "$label" "results only, ms, beside dd bs=1M" "$(ms "$f")" "$(ms "${wall[dd_null]}")" "$(ratio "$f" "${wall[dd_null]}")" - -
  add "$mode" "$label" "with the remaining file, ms, beside cat list > file" "$(ms "${wall[find_rest]}")" "$(ms "${wall[cat_file]}")" "$(ratio "${wall[cat_file]}" "${wall[find_rest]}")" ">=" 0.8
  op=$([[ $few == yes ]] && echo ">=" || echo -)
  add "$mode" "$label" "one core ($one_core), ms, beside rg -F" "$(ms "${wall[find_1]}")" "$(ms "${wall[rg_mmap_1]}")" "$(ratio "${wall[rg_mmap_1]}" "${wall[find_1]}")" "$op" 1.0
  add "$mode" "$label" "one core ($one_core), ms, beside rg --no-mmap -F" "$(ms "${wall[find_1]}")" "$(ms "${wall[rg_read_1]}")" "$(ratio "${wall[rg_read_1]}" "${wall[find_1]}")" "$op" 1.0
  add "$mode" "$label" "two cores ($two_cores), ms, beside rg -F" "$(ms "${wall[find_2]}")" "$(ms "${wall[rg_mmap_2]}")" "$(ratio "${wall[rg_mmap_2]}" "${wall[find_2]}")" - -
  add "$mode" "$label" "two cores ($two_cores), ms, beside rg --no-mmap -F" "$(ms "${wall[find_2]}")" "$(ms "${wall[rg_read_2]}")" "$(ratio "${wall[rg_read_2]}" "${wall[find_2]}")" - -
done
all_inverse_mmap=0 all_inverse_read=0 all=0
for mode in realistic fewhits; do
  n=${searched[$mode]}
  add "$mode" "all $n" "harmonic mean of the speed ratios beside rg -F" - - \
    "$(awk -v s="${inverse_mmap[$mode]}" -v n="$n" 'BEGIN { printf "%.2f", n / s }')" ">=" 1.15
  add "$mode" "all $n" "harmonic mean of the speed ratios beside rg --no-mmap -F" - - \
    "$(awk -v s="${inverse_read[$mode]}" -v n="$n" 'BEGIN { printf "%.2f", n / s }')" ">=" 1.15
  all_inverse_mmap=$(awk -v a="$all_inverse_mmap" -v b="${inverse_mmap[$mode]}" 'BEGIN { print a + b }')
  all_inverse_read=$(awk -v a="$all_inverse_read" -v b="${inverse_read[$mode]}" 'BEGIN { print a + b }')
  all=$((all + n))
done
add "both" "all $all" "harmonic mean of the speed ratios beside rg -F" - - \
  "$(awk -v s="$all_inverse_mmap" -v n="$all" 'BEGIN { printf "%.2f", n / s }')" ">=" 1.15
add "both" "all $all" "harmonic mean of the speed ratios beside rg --no-mmap -F" - - \
  "$(awk -v s="$all_inverse_read" -v n="$all" 'BEGIN { printf "%.2f", n / s }')" ">=" 1.15

# Lists of the sizes real ones have: the same state search as a whole
# process, where a fixed start cost is most of the time.
if [[ ${BENCH_SMALL:-1} != 0 ]]; then
  small_runs=${BENCH_SMALL_RUNS:-31}
  # best_of NAME: the best microseconds of NAME in $turns_out.
  best_of() { awk -v n="$1" '$1 == n { print $2 }' <<<"$turns_out"; }
  for small in "0.001|20 lines" "0.1|100 KB" "1|1 MB"; do
    IFS='|' read -r size label <<<"$small"
    file=$data/list-small-$size-$seed-realistic.txt
    [[ -f $file ]] || "$make_list" "$file" "$size" "$seed" realistic || fail "cannot make $file"
    cat "$file" >/dev/null
    for where in all one two; do
      case $where in
        all) pin=() figure="whole process, ms" ;;
        one) pin=(taskset -c "$one_core") figure="one core ($one_core), whole process, ms" ;;
        two) pin=(taskset -c "$two_cores") figure="two cores ($two_cores), whole process, ms" ;;
      esac
      turns_out=$(LC_ALL=C "$run_turns" "$small_runs" "$data/small.out" \
        find "${pin[@]}" "$find_bin" -S CA "$file" :: grep "${pin[@]}" grep -F ' CA ' "$file" \
        :: rg "${pin[@]}" "$rg_bin" -F ' CA ' "$file") || fail "the small list's turns failed"
      f=$(best_of find) g=$(best_of grep) r=$(best_of rg)
      op=$([[ $where == all ]] && echo "<=" || echo -)
      add "realistic $label" "state CA" "$figure, beside grep -F" "$(ms "$f")" "$(ms "$g")" "$(ratio "$f" "$g")" "$op" 1.2
      add "realistic $label" "state CA" "$figure, beside rg -F" "$(ms "$f")" "$(ms "$r")" "$(ratio "$r" "$f")" - -
    done
  done
  turns_out=$("$run_turns" "$small_runs" "$data/small.out" version "$find_bin" --version :: true /bin/true) ||
    fail "the start's turns failed"
  add "-" "tarnwell-find --version" "the program's start, ms, beside /bin/true" "$(ms "$(best_of version)")" \
    "$(ms "$(best_of true)")" "$(ratio "$(best_of version)" "$(best_of true)")" - -
fi

# The interactive program through a pseudo-terminal, on the realistic list.
if [[ ${BENCH_PTY:-1} != 0 ]]; then
  [[ -x $terminal_tests ]] || fail "missing $terminal_tests (make bench builds it; BENCH_PTY=0 skips the terminal figures)"
  list=$data/list-${mb}mb-${seed}-realistic.txt
  # The pause is timed on a scan of 300 MB or more (a smaller one may end
  # before the key is read).
  filter='ResultsTiming*'
  ((mb >= 300)) || filter='ResultsTiming*:-*PauseAndStop:*WakeUpsAtThePause'
  status=0
  out=$(TARNWELL_PTY_BENCH_LIST="$list" TARNWELL_PTY_BENCH_KEY=WY TARNWELL_PTY_BENCH_PAUSE_KEY=CA \
    TARNWELL_PTY_BENCH_RG="$rg_bin" \
    "$terminal_tests" --gtest_filter="$filter" 2>&1) || status=$?
  ((status == 0)) || { tail -20 <<<"$out" >&2; fail "the terminal figures failed (status $status)"; }
  figure() { sed -n "s/^$1: *\([0-9.]*\) ms.*/\1/p" <<<"$out" | head -1; }
  program100k=$(sed -n 's/^program: *\([0-9.]*\) ms.*100000 results$/\1/p' <<<"$out")
  cat100k=$(figure cat)
  program=$(sed -n 's/^program: *\([0-9.]*\) ms.*state search.*/\1/p' <<<"$out")
  find_pty=$(figure tarnwell-find)
  rg_pty=$(figure rg)
  pause=$(figure pause)
  stop=$(figure stop)
  wakeups=$(sed -n 's/^wake-ups: *\([0-9]*\) in 2 s.*/\1/p' <<<"$out" | head -1)
  if ((mb < 300)); then
    pause=${pause:-"not timed below 300 MB"} stop=${stop:-"not timed below 300 MB"}
    wakeups=${wakeups:-"not counted below 300 MB"}
  fi
  [[ -n $program && -n $find_pty && -n $rg_pty && -n $program100k && -n $cat100k && -n $pause && -n $stop &&
     -n $wakeups ]] ||
    { tail -20 <<<"$out" >&2; fail "a terminal figure is missing"; }
  v=$(ratio "$program" "$find_pty")
  add realistic "state WY" "interactive, Enter to <A>nother <Q>uit, ms, beside tarnwell-find to a file" "$program" "$find_pty" "$v" "<=" 1.2
  v=$(ratio "$program" "$rg_pty")
  add realistic "state WY" "interactive, ms, beside rg printing into the same terminal" "$program" "$rg_pty" "$v" "<=" 0.5
  if ((mb >= 300)); then
    add realistic "state CA" "interactive, ms from a key during the scan to the pause question" "$pause" 10 \
      "$(ratio "$pause" 10)" "<=" 1.0
    add realistic "state CA" "interactive, ms from Q at the pause to <A>nother <Q>uit" "$stop" 10 "$(ratio "$stop" 10)" "<=" 1.0
    # The threads' voluntary context switches in 2 s at the question, beside
    # a few (10): a waiting program sleeps until something happens.
    add realistic "state CA" "interactive, wake-ups of all threads in 2 s at the pause question, beside 10" \
      "$wakeups" 10 "$(awk -v w="$wakeups" 'BEGIN { printf "%.2f", w / 10 }')" "<=" 1.0
  else
    add realistic "state CA" "interactive, pause and stop" "$pause" - - - -
  fi
  v=$(ratio "$program100k" "$cat100k")
  add "100,000 results" "state" "interactive, ms, beside cat of the results into the same terminal" "$program100k" "$cat100k" "$v" - -
fi

# Peak resident memory of the scan, with a results and a remaining file.
if [[ ${BENCH_RSS:-1} != 0 ]]; then
  rss() {  # LIST LETTER KEY
    local out kb
    out=$("$scan_bench" "$1" "$2" "$3" "$data/engine.out" "$data/engine-rest.out") || fail "scan bench failed on $1"
    kb=$(sed -n 's/.*peak_rss_kb \([0-9]*\).*/\1/p' <<<"$out")
    [[ -n $kb ]] || fail "no peak RSS in: $out"
    echo "$kb"
  }
  for size in 1 1000; do
    file=$data/list-${size}mb-$seed-realistic.txt
    [[ -f $file ]] || "$make_list" "$file" "$size" "$seed" realistic || fail "cannot make $file"
    kb=$(rss "$file" S CA)
    add "realistic $size MB" "state CA" "peak RSS, kB, results and remaining file" "$kb" 16384 "$(ratio "$kb" 16384)" "<=" 1.0
  done
  # Where hits are densest: nearly every line holds a K.
  kb=$(rss "$data/list-${mb}mb-$seed-realistic.txt" R 'K*')
  add "realistic" "call prefix K*" "peak RSS, kB, results and remaining file" "$kb" 16384 "$(ratio "$kb" 16384)" "<=" 1.0
fi
rm -f "$data"/*.out

echo "cores $cores; $sizes; best of $runs, commands in turns"
echo "ratio: the other's time over tarnwell's for >= rows (speed), tarnwell's over the other's for <= rows (cost)"
echo
row list search figure tarnwell other ratio target met
row --- --- --- ---: ---: ---: --- ---
printf "%s\n" "${table[@]}"
echo
echo "targets met: $((checked - missed)) of $checked"

# --- printing (bench/print.sh): 100,000 results with the printer off beside on ---
if [[ ${BENCH_PRINT:-1} != 0 ]]; then
  echo
  BUILD=$build "$here/print.sh"
fi
# --- end of printing ---
