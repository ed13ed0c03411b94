#!/usr/bin/env bash
# play_e2e.sh WINE-RUN PYTHON HTTP-SERVER.py SCREENSHOTS TEST.exe [ARGS...]
# Runs the play tests the way a user's machine would see the world: the
# banner's host resolves to 127.0.0.1 (for these processes only, through a
# private /etc/hosts) where the test HTTP server answers, and the browser is a
# fake xdg-open first on PATH that logs the addresses it is handed. Screenshots
# the test leaves as BMP become PNG.
set -euo pipefail
wine_run=$1 python=$2 server=$3 shots=$4
shift 4
case " $* " in *" --gtest_list_tests "*) exec "$wine_run" "$@" ;; esac

work=$(mktemp -d /tmp/kavora-play.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$shots"
rm -f "$shots"/*.bmp

cat >"$work/bin/xdg-open" <<'OPEN'
#!/bin/sh
printf '%s\n' "$1" >>"$KAVORA_OPEN_LOG"
OPEN
chmod +x "$work/bin/xdg-open"
export KAVORA_OPEN_LOG=$work/open.log KAVORA_DROP_LOG=$work/drop.log
: >"$KAVORA_OPEN_LOG"
export PATH=$work/bin:$PATH

{ cat /etc/hosts; echo "127.0.0.1 www.pelmora.hu"; } >"$work/hosts"
here=$(cd "$(dirname "$0")" && pwd)
# Wine's services that the test wakes (OLE's among them) outlive it: they get
# a file for their output, not the pipe of whoever waits for this script.
status=0
unshare -m sh -c 'mount --bind "$0" /etc/hosts && exec "$@"' "$work/hosts" \
    "$here/../web/with_http_server.sh" "$python" "$server" "$wine_run" "$@" \
    >"$work/output" 2>&1 </dev/null || status=$?
grep -av 'FS volume label and serial are not available' "$work/output" || true

for bmp in "$shots"/*.bmp; do
    [ -e "$bmp" ] || continue
    convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
done
exit "$status"
