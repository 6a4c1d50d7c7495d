#!/usr/bin/env bash
# The bash completion of tarnwell-find, as bash runs it: options and kinds,
# --color's values, and file names where a file is wanted.
set -euo pipefail
completion=${1:?usage: check_completion.sh COMPLETION_FILE}
# shellcheck source=/dev/null
source "$completion"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
touch bbslist.txt bbs-old.txt other.txt
fail=0
# Completes the words given (the last one partly typed) and compares the
# sorted answers with `expected`.
expect() {
  local expected=$1
  shift
  COMP_WORDS=(tarnwell-find "$@")
  COMP_CWORD=$(($# ))
  COMPREPLY=()
  _tarnwell_find
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
  if [ "$got" != "$expected" ]; then
    echo "FAIL: tarnwell-find $*<TAB>: got '$got', expected '$expected'" >&2
    fail=1
  fi
}
expect "--city --color --color= --count --crlf " --c
expect "--with-filename " -S ZZ --w
expect "-H " -H
expect "always auto " --color = a
expect "never " --colour = n
expect "--color=always --color=auto " --color=a
expect "bbs-old.txt bbslist.txt " -S ZZ bbs
expect "other.txt " -S ZZ bbslist.txt --output o
expect "bbs-old.txt bbslist.txt " --remaining b
complete -p tarnwell-find | grep -q _tarnwell_find || { echo "FAIL: not registered" >&2; fail=1; }
[ $fail -eq 0 ] && echo "completion: options, kinds, colours and file names"
exit $fail
