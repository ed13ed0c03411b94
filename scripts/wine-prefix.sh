#!/usr/bin/env bash
# Prepares $WINEPREFIX once (serially: parallel first use races): a 32-bit
# prefix with Wine's fonts linked in, the usual Windows font names mapped to
# Liberation fonts, and no crash dialog.
set -euo pipefail
. "$(dirname "$0")/wine-env.sh"
[ -f "$WINEPREFIX/.kavora-ready" ] && exit 0
mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
[ -f "$WINEPREFIX/.kavora-ready" ] && exit 0

DISPLAY= wineboot -i >/dev/null 2>&1 9>&-
wineserver -w 9>&-

fonts="$WINEPREFIX/drive_c/windows/Fonts"
mkdir -p "$fonts"
for f in /usr/share/wine/fonts/*; do ln -sf "$f" "$fonts/"; done

reg=$(mktemp --suffix=.reg)
cat >"$reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Arial"="Liberation Sans"
"Times New Roman"="Liberation Serif"
"Courier New"="Liberation Mono"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000
REG
DISPLAY= wine regedit "$reg" >/dev/null 2>&1 9>&-
wineserver -w 9>&-
rm -f "$reg"
touch "$WINEPREFIX/.kavora-ready"
