#!/usr/bin/env bash
# Removes what `make install` put under DESTDIR/PREFIX: the files that an
# install of the build tree BUILD would make there (found by installing into a
# scratch directory), then the directories of ours that are left empty.
#
#   scripts/uninstall.sh BUILD PREFIX        # DESTDIR from the environment
set -euo pipefail
build=${1:?usage: uninstall.sh BUILD PREFIX}
prefix=${2:?usage: uninstall.sh BUILD PREFIX}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
DESTDIR=$scratch cmake --install "$build" --prefix "$prefix" >/dev/null
root="${DESTDIR:-}$prefix"
(cd "$scratch$prefix" && find . -type f -o -type l) | while read -r file; do
  target="$root/${file#./}"
  if [ -e "$target" ] || [ -L "$target" ]; then
    rm -f -- "$target"
    echo "removed ${target}"
  fi
done
# Our own directories only (the documents'), when nothing else is in them.
(cd "$scratch$prefix" && find . -mindepth 1 -type d -name 'tarnwell*') | while read -r dir; do
  rmdir -- "$root/${dir#./}" 2>/dev/null || true
done
