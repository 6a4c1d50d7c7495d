#!/usr/bin/env bash
# Makes the .deb from a built tree into a scratch directory (the build tree
# stays as it is), unpacks it there as an installation root and runs both
# programs from it. Exit 77: skipped, no dpkg-deb on this machine.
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

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
version=$(dpkg-deb -f "$deb" Version)
for program in tarnwell tarnwell-find; do
  [ -x "$root/usr/bin/$program" ] || fail "$program is not in /usr/bin"
  [ -f "$root/usr/share/man/man1/$program.1" ] || fail "the man page of $program is not in /usr/share/man/man1"
  shown=$("$root/usr/bin/$program" --version)
  [ "$shown" = "$program $version" ] || fail "$program --version says '$shown', the package is $version"
done

# The installed search tool works on a list.
line='QX1AB  .#RGN.ZZ.CTRY.CONT { TESTVILLE ZZ 99501 }'
found=$(printf '%s\r\n' "$line" | "$root/usr/bin/tarnwell-find" --zip 99501)
[ "$found" = "$line" ] || fail "the installed tarnwell-find found '$found'"
echo "package installs and runs"
