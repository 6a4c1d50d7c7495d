#!/usr/bin/env bash
# The folders of src/ form one stack: a file may include its own folder and
# the folders below it, never one above. find and app sit side by side on top.
set -euo pipefail
src=${1:?usage: check_includes.sh SRC_DIR}

rank() {
  case $1 in
    base) echo 0 ;; platform) echo 1 ;; frame) echo 2 ;; errors) echo 3 ;;
    files) echo 4 ;; search) echo 5 ;; find | app) echo 6 ;; *) echo -1 ;;
  esac
}

status=0
for dir in "$src"/*/; do
  folder=$(basename "$dir")
  own=$(rank "$folder")
  if [ "$own" -lt 0 ]; then
    echo "src/$folder: a folder the stack does not name"
    status=1
    continue
  fi
  while IFS=: read -r file included; do
    used=$(basename "$(dirname "$included")")
    [ "$used" = "$folder" ] && continue
    if [ "$(rank "$used")" -ge "$own" ]; then
      echo "${file#"$src"/} includes $used/, which is not below $folder/"
      status=1
    fi
  done < <(grep -Ho '#include "[a-z_]*/[^"]*"' "$dir"*.h "$dir"*.cpp 2>/dev/null | sed 's/#include "//; s/"$//')
done
exit $status
