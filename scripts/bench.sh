#!/usr/bin/env bash
# bench.sh: the host benchmarks in a build of their own, optimised and
# without sanitizers, each run in full; then the start-up benchmark of the
# Release kavora.exe under Wine.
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

# Start-up: the Release kavora.exe as packed by make dist beside a bare Win32
# program that binds the same system DLLs, under Wine (this build's own
# prefix, display and desktop holder).
release="$root/build/release"
[ -f "$release/build.ninja" ] ||
  cmake -S "$root" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake --build "$release" -j "$(nproc)" --target dist bench_minimal_window bench_startup holddesktop
echo "== bench_startup"
"$release/wine-run" "$release/bin/bench_startup.exe" --runs 15 \
  "$release/bin/bench_minimal_window.exe" "$release/dist/stage/kavora.exe"
