#!/usr/bin/env bash
# dist.sh: the Release build of kavora.exe in build/release, packed as
# build/dist/kavora-VERSION-win32.zip (see dist/CMakeLists.txt).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build/release"
[ -f "$dir/build.ninja" ] ||
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake --build "$dir" -j "${KAVORA_JOBS:-$(nproc)}" --target dist
zip=$(ls "$dir"/dist/kavora-*-win32.zip)
mkdir -p "$root/build/dist"
cp "$zip" "$root/build/dist/"
echo "$root/build/dist/$(basename "$zip")"
