#!/usr/bin/env bash
# drag_end_to_end.sh WINE-RUN WINEPREFIX SCRIPTS-DIR DRAGSOURCE.exe DROPTARGET.exe
# Drags text from the drag source program into the drop target program, both
# under Wine, with real X mouse and keyboard input (xdotool), and checks what
# the drag returned and what the target received.
set -euo pipefail
wine_run=$1 prefix=$2 scripts=$3 source_exe=$4 target_exe=$5

# The display wine-run uses for this prefix.
export WINEPREFIX=$prefix
. "$scripts/wine-env.sh"
kavora_ensure_display

work=$(mktemp -d /tmp/kavora-drag.XXXXXX)
pids=()
cleanup() {
    xdotool mouseup 1 2>/dev/null || true
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL [$case_name]: $*" >&2
    failures=$((failures + 1))
}

# wait_for DESCRIPTION COMMAND...: polls until COMMAND succeeds, 20 s at most.
wait_for() {
    local what=$1 deadline=$((SECONDS + 20))
    shift
    until "$@" >/dev/null 2>&1; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            fail "timed out waiting for $what"
            return 1
        fi
        sleep 0.05 # polling interval
    done
}

winpath() { local p=${1//\//\\}; echo "Z:$p"; }
has_line() { grep -qx -- "$2" "$1" 2>/dev/null; }
has_prefix() { grep -q -- "^$2" "$1" 2>/dev/null; }

text="Kavora drag text"
text_hex=$(printf '%s\0' "$text" | od -An -tx1 | tr -d ' \n')

# drive_case TARGET-LOG SOURCE-LOG EXPECTED-OUTCOME release|escape
drive_case() {
    local target_log=$1 source_log=$2 expected=$3 ending=$4 source_win
    wait_for "the drag source window" xdotool search --onlyvisible --name '^Kavora drag source$' || return
    wait_for "the drop target window" xdotool search --onlyvisible --name '^Kavora drop target$' || return
    source_win=$(xdotool search --onlyvisible --name '^Kavora drag source$' | head -1)

    # Press in the source (which gets the keyboard focus, for Escape) and move
    # inside it until the drag starts.
    xdotool windowfocus --sync "$source_win"
    xdotool mousemove --sync 150 200 mousedown 1
    for x in 153 156 160 165 170 180; do xdotool mousemove --sync "$x" 200; done
    wait_for "the drag to start" has_line "$source_log" started || return

    # Over the target; wait until it has seen the drag arrive.
    for x in 250 350 450 550 600 640; do xdotool mousemove --sync "$x" 200; done
    wait_for "the target to see the drag" has_prefix "$target_log" "enter allowed=" || return

    if [ "$ending" = escape ]; then
        xdotool key Escape
        wait_for "the outcome" has_prefix "$source_log" outcome= || return
        xdotool mouseup 1
    else
        xdotool mouseup 1
        wait_for "the outcome" has_prefix "$source_log" outcome= || return
    fi

    has_line "$source_log" "outcome=$expected" ||
        fail "$(grep outcome= "$source_log"), expected outcome=$expected"
    if [ "$expected" = 0 ]; then
        wait_for "the target to log the drop" has_prefix "$target_log" contents= || return
        has_line "$target_log" "drop effect=1" || fail "drop effect: $(grep drop "$target_log")"
        has_line "$target_log" "text=$text_hex" || fail "text: $(grep text= "$target_log")"
        has_line "$target_log" "group=1 flags=8000 name=Text Scrap File.txt" ||
            fail "descriptor: $(grep group= "$target_log")"
        has_line "$target_log" "contents=$text_hex" ||
            fail "contents: $(grep contents= "$target_log")"
    elif has_prefix "$target_log" "drop "; then
        fail "the target received a drop: $(grep drop "$target_log")"
    fi
}

# run_case NAME TARGET-MODE DRAGTYPES EXPECTED-OUTCOME release|escape
run_case() {
    case_name=$1
    local mode=$2 dragtypes=$3 expected=$4 ending=$5 before=$failures
    local source_log=$work/$case_name.source target_log=$work/$case_name.target
    : >"$source_log"
    : >"$target_log"
    "$wine_run" "$target_exe" "$mode" "$(winpath "$target_log")" &
    local target_pid=$!
    "$wine_run" "$source_exe" "$dragtypes" "$text" "$(winpath "$source_log")" &
    local source_pid=$!
    pids=("$target_pid" "$source_pid")

    drive_case "$target_log" "$source_log" "$expected" "$ending" || true

    # The source ends by itself after its drag; the target is ended here.
    xdotool mouseup 1 2>/dev/null || true
    wait_for "the drag source to end" eval "! kill -0 $source_pid" || true
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    pids=()
    if [ "$failures" -eq "$before" ]; then
        echo "ok [$case_name]: outcome=$expected"
    else
        echo "--- source log:"; cat "$source_log"; echo "--- target log:"; cat "$target_log"
    fi
}

# DragOutcome: 0 doCopied, 3 doCancelled.
run_case copy copy copy 0 release
run_case move-only move copy 3 release
run_case refused refuse copy 3 release
run_case escape copy copy 3 escape

[ "$failures" -eq 0 ]
