#!/usr/bin/env bash
# with_http_server.sh PYTHON SERVER.py PROGRAM [ARGS...]
# Runs PROGRAM (the build's wine-run and a test exe) while the test HTTP server
# listens on 127.0.0.1:80, and tells the program where the server's request log
# is (KAVORA_HTTP_LOG, a Unix path). Port 80 is shared by every test on this
# machine that serves HTTP, so the server runs under a machine-wide lock.
# Listing the tests needs no server.
set -euo pipefail
python=$1 server=$2
shift 2
case " $* " in *" --gtest_list_tests "*) exec "$@" ;; esac

exec 9>/tmp/kavora-http-port80.lock
if ! flock -w 600 9; then
    echo "with_http_server: port 80 lock not obtained within 10 minutes" >&2
    exit 1
fi

dir=$(mktemp -d /tmp/kavora-http.XXXXXX)
"$python" "$server" --log "$dir/requests.log" --ready "$dir/ready" >"$dir/server.out" 2>&1 9>&- &
pid=$!
stop_server() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -rf "$dir"
}
trap stop_server EXIT

# Ready when it says it listens; dead means the port was taken (or worse).
deadline=$((SECONDS + 20))
until [ -e "$dir/ready" ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "with_http_server: the test server did not start:" >&2
        cat "$dir/server.out" >&2
        exit 1
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
        echo "with_http_server: the test server was not ready within 20 s" >&2
        exit 1
    fi
    sleep 0.02 # polling interval of the readiness check
done

export KAVORA_HTTP_LOG="$dir/requests.log"
status=0
"$@" 9>&- || status=$?
exit "$status"
