#!/usr/bin/env bash
# build.sh [host|win32|all]: configures and builds the builds in build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
which=${1:-all}
jobs=${KAVORA_JOBS:-$(nproc)}

configure() { # dir, extra args
  local dir=$1; shift
  [ -f "$dir/build.ninja" ] || cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
}

if [ "$which" = host ] || [ "$which" = all ]; then
  configure "$root/build/host"
  cmake --build "$root/build/host" -j "$jobs"
fi
if [ "$which" = win32 ] || [ "$which" = all ]; then
  configure "$root/build/win32" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake"
  cmake --build "$root/build/win32" -j "$jobs"
fi
