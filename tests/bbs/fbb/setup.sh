#!/bin/bash
# A sandboxed LinFBB BBS "N0TST.#NCA.CA.USA.NOAM" for the end-to-end test of
# tarnwell-bbs: a telnet port 6300 and the console port 3286, everything
# under BASE, nothing under /etc/ax25 or /var/ax25, tarnwell-bbs linked into
# its server directory and declared as the server BBSLST.
# usage: setup.sh BASE SERVER-BINARY      (then register.py, stop.sh BASE)
# Exit status 77 when fbb is not installed; the environment (with
# TARNWELL_BBS_CONF) is the one xfbbd and so the server run with.
set -euo pipefail
BASE=$1
SERVER=$2
HERE=$(cd "$(dirname "$0")" && pwd)
command -v xfbbd >/dev/null || [ -x /usr/sbin/xfbbd ] || { echo "fbb is not installed"; exit 77; }
export PATH=$PATH:/usr/sbin
if ss -ltn | grep -q ':6300 \|:3286 '; then echo "port 6300 or 3286 busy: stop the other xfbbd first"; exit 1; fi
mkdir -p "$BASE"/{etc,var,lib/{pg,server,filter,tool}}
cp -a /etc/ax25/fbb/. "$BASE/etc/"
ln -s "$SERVER" "$BASE/lib/server/tarnwell-bbs"
cd "$BASE/var"
mkdir -p mail binmail oldmail log sat wp fbbdos/yapp docs
for n in 0 1 2 3 4 5 6 7 8 9; do mkdir -p mail/mail$n binmail/mail$n; done
cat > "$BASE/etc/fbb.conf" <<CONF
# Sandbox test BBS for tarnwell-bbs
version = FBB7.0.11
callsign = N0TST.#NCA.CA.USA.NOAM
ssid = 0
qraloc = CM98HO
city = Sacramento
name = Tess
sysop = N0TST
sysmail = N0TST
wpcalls = KA6XYZ
server = BBSLST tarnwell-bbs BBS list search
data = $BASE/var
config = $BASE/etc
messages = $BASE/var/mail
compressed = $BASE/var/binmail
fbbdos = *,*,$BASE/var/fbbdos,*,*,*,*,*
yapp = $BASE/var/fbbdos/yapp
docs = $BASE/var/docs
pg = $BASE/lib/pg
fdir = $BASE/lib/filter
sdir = $BASE/lib/server
tdir = $BASE/lib/tool
import = $BASE/var/mail/mail.in
logs = OK
test = NO
fbbfwd = OK 160
fbbcomp = OK 3
askinfo = OK
mask = 3616
security = 0 4 59
warning = 255
housekeeping = 2
timeout = 10 20
maxdownload  = 0 0
localtime = 0
beacon = 8
scroll = 1500 1500 1500
fwdheader = [\$c] \$\$:\$R
maxbids = 30000
lifetime = 30
zipcode = 95814
unprotoes = 500 5 P
CONF
cat > "$BASE/etc/port.sys" <<'PORTS'
# FBB7.0.11 sandbox: one Telnet port 6300 (0x189C), no radio
#Ports TNCs
 1      1
#Com Interface Address Baud
 1   9         189C    0
#TNC NbCh Com MultCh Pacln Maxfr NbFwd MxBloc M/P-Fwd Mode  Freq
 0   0    0   0      0     0     0     0      00/01   ----  File-fwd.
 1   4    1   0      250   2     1     10     00/01   TUY   Telnet
# End of file
PORTS
cat > "$BASE/etc/passwd.sys" <<'PASSWORDS'
# Password for all non defined callsigns
password
# Rights and password specific to callsigns (xfbbC console login)
N0TST 63 1023 sysoppw
PASSWORDS
# The forwarding neighbour KA6XYZ, never reached: mail for it, and private
# mail to European BBSs (H *.EU), waits in its queue.
cat >> "$BASE/etc/forward.sys" <<'FORWARD'
A KA6XYZ
  P A
  C C KA6XYZ 127.0.0.1 6301
  B KA6XYZ
  F KA6XYZ
  G WW
  G USA
  H *.EU
-------
FORWARD
sed -i 's/^02 *$/02 KA6XYZ/' "$BASE/etc/bbs.sys"
export FBBCONF=$BASE/etc/fbb.conf
# The first run creates the system files and asks "(Y/N) ?" for each: answer
# Y, never leave its standard input empty (it would loop writing its question).
set +e; yes Y | timeout 60 xfbbd -i -v > "$BASE/init.log" 2>&1; rc=$?; set -e
[ $rc = 2 ] || { echo "xfbbd -i ended with $rc (2 expected), see $BASE/init.log"; exit 1; }
"$HERE/start.sh" "$BASE"
