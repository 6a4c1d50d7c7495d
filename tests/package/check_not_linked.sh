#!/usr/bin/env bash
# The programs do not link the print spooler's client library, nor anything
# that pulls it in: it is loaded when a print job starts, so that a start
# without printing does not load it and the libraries it needs.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: check_not_linked.sh PROGRAM..." >&2; exit 2; }

status=0
for program in "$@"; do
  libraries=$(ldd "$program")
  if grep -q 'libcups' <<<"$libraries"; then
    echo "FAIL: $(basename "$program") links the spooler's client library:" >&2
    echo "$libraries" >&2
    status=1
  fi
done
exit $status
