#!/bin/bash
# Starts the sandbox xfbbd (working directory the data directory, FBBCONF the
# sandbox's fbb.conf); its pid goes into BASE/xfbbd.pid.
BASE=$1
export PATH=$PATH:/usr/sbin
cd "$BASE/var" || exit 1
FBBCONF=$BASE/etc/fbb.conf setsid xfbbd -v < /dev/null > "$BASE/xfbbd.log" 2>&1 &
for i in $(seq 20); do ss -ltn | grep -q ':6300 ' && break; sleep 1; done
P=$(ss -ltnp | sed -n 's/.*:6300 .*pid=\([0-9]*\),.*/\1/p' | head -1)
[ -n "$P" ] || { echo "xfbbd did not open port 6300, see $BASE/xfbbd.log"; exit 1; }
echo "$P" > "$BASE/xfbbd.pid"
echo "xfbbd pid $P listening"
