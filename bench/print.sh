#!/usr/bin/env bash
# Printing beside the printer off: a search of 100,000 results in the
# interactive program (pseudo-terminal) and in tarnwell-find, best of five,
# with a private print scheduler that the measurement starts itself.
#
#   bench/print.sh               # BUILD names the build directory (default build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD:-$here/../build}
terminal_tests=$build/tests/terminal_tests
[[ -x $terminal_tests ]] || { echo "missing $terminal_tests: build the tests first" >&2; exit 1; }
status=0
out=$(TARNWELL_PTY_BENCH=1 "$terminal_tests" --gtest_filter='PrintTiming*' 2>&1) || status=$?
figures=$(grep -E '^print' <<<"$out" || true)
if ((status != 0)) || [[ -z $figures ]]; then
  tail -20 <<<"$out" >&2
  echo "print.sh: the printing figures are missing (status $status)" >&2
  exit 1
fi
echo "$figures"
