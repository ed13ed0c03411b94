#!/usr/bin/env bash
# wine-exec.sh PROGRAM [ARGS...]: run under Wine in $WINEPREFIX, preparing the
# prefix and a display first when needed.
set -euo pipefail
. "$(dirname "$0")/wine-env.sh"
"$kavora_scripts/wine-prefix.sh"
kavora_ensure_display
kavora_start_server
exec env LC_ALL=hu_HU.UTF-8 wine "$@"
