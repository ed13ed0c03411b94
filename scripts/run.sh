#!/usr/bin/env bash
# run.sh: starts kavora.exe from the win32 build. On a display it simply runs.
# Without one it starts a virtual display with Wine's virtual desktop, waits
# for the main window, takes a screenshot, prints its path and ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin="$root/build/win32/bin"
export WINEPREFIX="$root/build/win32/wineprefix"

if [ -n "${DISPLAY:-}" ]; then
  exec "$root/build/win32/wine-run" "$bin/kavora.exe"
fi

. "$root/scripts/wine-env.sh"
"$root/scripts/wine-prefix.sh"
kavora_ensure_display
kavora_start_server
cd "$bin"
# The virtual desktop draws the caption and frame, as Windows would. winwait
# starts Kavora on it and signals when the main window is up.
ready="$root/build/win32/.kavora-ready"
rm -f "$ready"
env LC_ALL=hu_HU.UTF-8 wine explorer /desktop=kavora,1024x768 winwait.exe \
  "$(winepath -w "$ready")" TfJatek 60 kavora.exe </dev/null >/dev/null 2>&1 &
for _ in $(seq 600); do [ -f "$ready" ] && break; sleep 0.1; done
[ -f "$ready" ] || { echo "Kavora's window did not appear" >&2; kavora_stop_server; exit 1; }
shot="$root/build/screenshots/kavora.png"
mkdir -p "$(dirname "$shot")"
import -display "$DISPLAY" -window root "$shot"
kavora_stop_server
kavora_stop_display
echo "Kavora ran on a virtual display; screenshot: $shot"
