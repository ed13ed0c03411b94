#!/usr/bin/env bash
# bench.sh: the benchmarks in a build of their own, optimised and without
# sanitizers, each run in full.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build/bench"
[ -f "$dir/build.ninja" ] ||
  cmake -S "$root" -B "$dir" -G Ninja -DKAVORA_SANITIZE=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$dir" -j "$(nproc)"
for b in "$dir"/bin/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b"
done
