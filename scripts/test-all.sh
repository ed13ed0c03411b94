#!/usr/bin/env bash
# test-all.sh: set-up, both builds, every test (host natively, win32 under
# Wine), the fuzzers' smoke run; ends with the line "N passed, M failed".
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/setup-packages.sh" || exit 1
"$root/scripts/build.sh" all || { echo "0 passed, 1 failed"; exit 1; }

passed=0
failed=0
skipped=0
logs="$root/build/test-logs"
mkdir -p "$logs"

# count_ctest JUNIT: adds the counts of one ctest run to the totals.
count_ctest() {
  local counts
  if ! counts=$(python3 - "$1" <<'PY'
import sys, xml.etree.ElementTree as ET
suite = ET.parse(sys.argv[1]).getroot()
tests, failures, skipped = (int(suite.get(k, 0)) for k in ("tests", "failures", "skipped"))
print(tests - failures - skipped, failures, skipped)
PY
  ); then
    failed=$((failed + 1))
    return
  fi
  read -r p f s <<<"$counts"
  passed=$((passed + p))
  failed=$((failed + f))
  skipped=$((skipped + s))
}

run_ctest() { # name, build dir
  echo "== $1 tests"
  rm -f "$logs/$1.xml"
  ctest --test-dir "$2" -j "$(nproc)" --output-on-failure --timeout 600 \
    --output-junit "$logs/$1.xml" 2>&1 | tee "$logs/$1.log"
  count_ctest "$logs/$1.xml"
}

run_ctest host "$root/build/host"

# The win32 tests share one prepared prefix, one display and one server.
export WINEPREFIX="$root/build/win32/wineprefix"
. "$root/scripts/wine-env.sh"
"$root/scripts/wine-prefix.sh"
kavora_ensure_display
kavora_start_server
run_ctest win32 "$root/build/win32"
kavora_stop_server
kavora_stop_display

if [ -x "$root/scripts/run-fuzz.sh" ]; then
  echo "== fuzzing (smoke)"
  if "$root/scripts/run-fuzz.sh" "${KAVORA_FUZZ_SECONDS:-5}" "$root/build/fuzz" >"$logs/fuzz.log" 2>&1; then
    passed=$((passed + 1))
    tail -n 5 "$logs/fuzz.log"
  else
    failed=$((failed + 1))
    tail -n 40 "$logs/fuzz.log"
  fi
fi

echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
