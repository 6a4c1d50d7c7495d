#!/usr/bin/env bash
# `make install` and `make uninstall` of a built tree into a staging root:
# both programs, their manual pages (readable by man) and documents go in
# under PREFIX, and all of them come out again.
set -euo pipefail
source=${1:?usage: check_install.sh SOURCE_DIR BUILD_DIR}
build=${2:?usage: check_install.sh SOURCE_DIR BUILD_DIR}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
prefix=/opt/tarnwell-check
root=$scratch$prefix
make -s -C "$source" install BUILD="$build" PREFIX=$prefix DESTDIR="$scratch" >"$scratch.log" 2>&1 ||
  { cat "$scratch.log" >&2; fail "make install"; }
for file in bin/tarnwell bin/tarnwell-find share/man/man1/tarnwell.1.gz share/man/man1/tarnwell-find.1.gz \
  bin/tarnwell-bbs share/man/man1/tarnwell-bbs.1.gz \
  share/doc/tarnwell/copyright share/bash-completion/completions/tarnwell-find; do
  [ -e "$root/$file" ] || fail "not installed: $file"
done
[ -x "$root/bin/tarnwell-find" ] || fail "tarnwell-find is not executable"
"$root/bin/tarnwell-find" --version | grep -q '^tarnwell-find ' || fail "the installed tarnwell-find does not run"
if command -v man >/dev/null 2>&1; then
  MANPATH="$root/share/man" man -P cat tarnwell-find 2>/dev/null | grep -q 'tarnwell-find' ||
    fail "man does not find the installed page"
fi
make -s -C "$source" uninstall BUILD="$build" PREFIX=$prefix DESTDIR="$scratch" >"$scratch.log" 2>&1 ||
  { cat "$scratch.log" >&2; fail "make uninstall"; }
rm -f "$scratch.log"
left=$(find "$root" -type f -o -type l)
[ -z "$left" ] || fail "left after uninstall: $left"
echo "installed and removed under $prefix"
