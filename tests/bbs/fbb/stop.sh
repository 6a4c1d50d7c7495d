#!/bin/bash
# Stops the sandbox xfbbd that start.sh started: SIGTERM to its pid alone,
# then SIGKILL if it is still there after ten seconds.
BASE=$1
P=$(cat "$BASE/xfbbd.pid" 2>/dev/null) || { echo "no pid file"; exit 0; }
if kill -0 "$P" 2>/dev/null; then
  kill -TERM "$P"
  for i in $(seq 10); do kill -0 "$P" 2>/dev/null || break; sleep 1; done
  kill -0 "$P" 2>/dev/null && kill -KILL "$P"
fi
rm -f "$BASE/xfbbd.pid"
echo "xfbbd $P stopped"
