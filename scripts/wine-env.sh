# Sourced by the Wine helpers: the environment every Wine run here shares.
# WINEPREFIX must be set by the caller.
export WINEARCH=win32
# Wine's errors only: quiet in a good run, and the one clue when a program
# dies before it prints anything.
export WINEDEBUG=${WINEDEBUG:--all,err+all}
# No Mono or Gecko installers, no menu entries, and no help viewer unless a
# test brings its own (WinHelpA with a missing file blocks on a question box).
# KAVORA_DLLOVERRIDES adds a test's own load orders.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winhlp32.exe=d${KAVORA_DLLOVERRIDES:+;$KAVORA_DLLOVERRIDES}"

kavora_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# A display of our own when there is none: one Xvfb per prefix, on a number
# derived from the prefix path so two build folders never share one.
kavora_ensure_display() {
  if [ -n "${DISPLAY:-}" ] && [ -z "${KAVORA_OWN_DISPLAY:-}" ]; then return; fi
  local n=$(( 100 + $(printf '%s' "$WINEPREFIX" | cksum | cut -d' ' -f1) % 400 ))
  export DISPLAY=":$n"
  export KAVORA_OWN_DISPLAY=1
  (
    flock 9
    if ! xdpyinfo -display "$DISPLAY" >/dev/null 2>&1; then
      rm -f "/tmp/.X$n-lock" "/tmp/.X11-unix/X$n"
      setsid Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 </dev/null 9>&- &
      for _ in $(seq 100); do
        xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 && break
        sleep 0.05
      done
    fi
  ) 9>"/tmp/kavora-xvfb-$n.lock"
}

# Is the wineserver of $WINEPREFIX running? Its working folder is named after
# the prefix's device and inode.
kavora_server_running() {
  local key p
  key=$(printf 'server-%x-%x' $(stat -c '%d %i' "$WINEPREFIX"))
  for p in $(pgrep wineserver); do
    case "$(readlink "/proc/$p/cwd" 2>/dev/null)" in */"$key") return 0 ;; esac
  done
  return 1
}

# Starts a persistent server (a program then starts in tens of ms), Wine's
# background services and the desktop holder, detached from our output: they
# outlive the program, and if they held its stdout a pipe from the program
# would stay open as long as they live.
kavora_start_server() {
  kavora_server_running || (
    flock 9
    kavora_server_running && exit 0
    wineserver -p </dev/null >/dev/null 2>&1 9>&-
    env LC_ALL=hu_HU.UTF-8 wine cmd /c exit </dev/null >/dev/null 2>&1 9>&- || true
  ) 9>"$WINEPREFIX.server.lock"
  kavora_hold_desktop
}

# Does a holddesktop of $WINEPREFIX hold the desktop? Its ready file says the
# desktop is up; while it starts, a program would still start the desktop
# itself and lend it its output for good.
kavora_desktop_held() {
  [ -f "$WINEPREFIX.desktop-held" ] || return 1
  local p
  for p in $(pgrep -f 'holddesktop\.exe'); do
    grep -qzxF "WINEPREFIX=$WINEPREFIX" "/proc/$p/environ" 2>/dev/null && return 0
  done
  return 1
}

# Starts holddesktop (tools/holddesktop; its path in KAVORA_DESKTOP_HOLDER),
# detached from our output, and waits until it holds the desktop. Without it
# the desktop process would inherit the output of whichever program happened
# to start it, and would close and restart between programs.
kavora_hold_desktop() {
  local holder=${KAVORA_DESKTOP_HOLDER:-}
  [ -n "$holder" ] && [ -f "$holder" ] || return 0
  kavora_desktop_held && return 0
  (
    flock 9
    kavora_desktop_held && exit 0
    local ready="$WINEPREFIX.desktop-held"
    rm -f "$ready"
    setsid env LC_ALL=hu_HU.UTF-8 wine "$holder" "Z:${ready//\//\\}" </dev/null >/dev/null 2>&1 9>&- &
    for _ in $(seq 400); do
      [ -f "$ready" ] && exit 0
      sleep 0.05
    done
    echo "wine-env: holddesktop did not start" >&2
  ) 9>"$WINEPREFIX.holder.lock"
}

# Ends the server of $WINEPREFIX and every Wine process in it.
kavora_stop_server() {
  kavora_server_running || return 0
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
}

# Ends the private Xvfb that kavora_ensure_display started, if it did.
kavora_stop_display() {
  [ -n "${KAVORA_OWN_DISPLAY:-}" ] || return 0
  pkill -f "^Xvfb $DISPLAY " 2>/dev/null || true
}
