#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when they are
# missing. As root it runs apt-get; otherwise it prints the command to run.
set -euo pipefail

# libcups2-dev: printing through the print spooler. cups-daemon and
# cups-client: the private print scheduler the printing tests start.
packages=(g++ cmake ninja-build pkg-config libncurses-dev libcups2-dev libvterm-dev libgtest-dev
          cups-daemon cups-client)
# Options add the packages of one more task each; several may be given.
for task in "$@"; do
  case $task in
    --bench) packages+=(ripgrep) ;;
    --fuzz) packages+=(clang libclang-rt-dev) ;;
    --package) packages+=(dpkg-dev file lintian) ;;
    # The LinFBB BBS that tarnwell-bbs's end-to-end test runs in a sandbox;
    # its harness drives FBB's console with python3 and finds its ports with ss.
    --fbb) packages+=(fbb python3 iproute2) ;;
    *) echo "install-deps.sh: unknown option $task (--bench, --fuzz, --package, --fbb)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  # Read the status whole: `grep -q` on a pipe ends early, and under pipefail
  # the writer's SIGPIPE would count an installed package as missing.
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ $status == *"ok installed"* ]] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with:  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
