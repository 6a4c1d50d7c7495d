#!/usr/bin/env bash
# Printing beside the printer off: a search of 100,000 results in the
# interactive program (pseudo-terminal) and in tarnwell-find, best of five,
# with a private print scheduler that the measurement starts itself. Fails
# when a figure is missing.
#
#   bench/print.sh               # BUILD names the build directory (default build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD:-$here/../build}
perftests=$build/bench/terminal_perftests
[[ -x $perftests ]] || { echo "missing $perftests: make bench builds it" >&2; exit 1; }
output=$("$perftests" --gtest_filter='PrintTiming*' 2>&1) || { echo "$output" >&2; exit 1; }
figures=$(grep -E '^print' <<<"$output") || { echo "no printing figures; the run said:" >&2; echo "$output" >&2; exit 1; }
echo "$figures"
