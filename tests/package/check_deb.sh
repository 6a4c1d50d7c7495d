#!/usr/bin/env bash
# Makes the .deb from a built tree into a scratch directory (the build tree
# stays as it is), checks it with lintian where lintian is installed
# (scripts/install-deps.sh --package installs it), unpacks it there as an
# installation root and runs both programs from it. Exit 77: skipped, no
# dpkg-deb on this machine.
set -euo pipefail

build=${1:?usage: check_deb.sh BUILD_DIR [CPACK]}
cpack=${2:-cpack}

if ! command -v dpkg-deb >/dev/null 2>&1; then
  echo "dpkg-deb not found: package test skipped"
  exit 77
fi

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack could not make the package"
fi
shopt -s nullglob
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one .deb, found ${#debs[@]}"
deb=${debs[0]}
echo "package: $(basename "$deb")"

# Everything lives under /usr.
outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v -e '^\./$' -e '^\./usr/' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
grep -q 'libncurses' <<<"$depends" || fail "no dependency on the ncurses library"
grep -q 'libcups2' <<<"$depends" || fail "no dependency on the print spooler's client library"

# Debian's policy, as lintian knows it: an error or a warning fails.
if command -v lintian >/dev/null 2>&1; then
  if ! lintian --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1; then
    cat "$scratch/lintian.log" >&2
    fail "lintian reports errors or warnings"
  fi
  grep -v 'running with root privileges' "$scratch/lintian.log" || true
  echo "lintian: no error, no warning"
else
  echo "lintian not found: policy check skipped"
fi

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
version=$(dpkg-deb -f "$deb" Version)
for program in tarnwell tarnwell-find tarnwell-list tarnwell-bbs; do
  [ -x "$root/usr/bin/$program" ] || fail "$program is not in /usr/bin"
  [ -f "$root/usr/share/man/man1/$program.1.gz" ] || fail "the man page of $program is not in /usr/share/man/man1"
  gzip -dc "$root/usr/share/man/man1/$program.1.gz" | grep -q "^\.TH " || fail "the man page of $program does not unpack"
  shown=$("$root/usr/bin/$program" --version)
  [ "$shown" = "$program $version" ] || fail "$program --version says '$shown', the package is $version"
done

[ -f "$root/usr/share/bash-completion/completions/tarnwell-list" ] || fail "the bash completion of tarnwell-list is not installed"

for doc in copyright changelog.gz; do
  [ -f "$root/usr/share/doc/tarnwell/$doc" ] || fail "$doc is not in /usr/share/doc/tarnwell"
done

[ -f "$root/usr/share/bash-completion/completions/tarnwell-find" ] ||
  fail "the bash completion of tarnwell-find is not in /usr/share/bash-completion/completions"

# The installed search tool works on a list.
line='QX1AB  .#RGN.ZZ.CTRY.CONT { TESTVILLE ZZ 99501 }'
found=$(printf '%s\r\n' "$line" | "$root/usr/bin/tarnwell-find" --zip 99501)
[ "$found" = "$line" ] || fail "the installed tarnwell-find found '$found'"
echo "package installs and runs"
