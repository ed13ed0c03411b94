#!/usr/bin/env bash
# build-libjpeg.sh OUTDIR: builds libjpeg-turbo from Debian's source package as
# a static library for 32-bit Windows (mingw-w64, SIMD through nasm) and puts
# it into OUTDIR/lib/libjpeg.a with its headers in OUTDIR/include. Does nothing
# when the library is already there, so a build folder keeps its copy.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# = 1 ] || { echo "usage: $0 OUTDIR" >&2; exit 2; }
out=$(realpath -m "$1")
[ -f "$out/lib/libjpeg.a" ] && exit 0

start=$(date +%s)
work="$out/work"
rm -rf "$work"
mkdir -p "$work/download"

# Debian's source package: the upstream tarball with Debian's patches applied.
# Each step logs into the work folder; a failing step shows its log.
step() { # log name, command...
  local log="$work/$1.log"; shift
  "$@" >"$log" 2>&1 || { tail -n 30 "$log" >&2; echo "build-libjpeg.sh: $* failed" >&2; exit 1; }
}

# Debian's source package: the upstream tarball with Debian's patches applied.
(cd "$work/download" && step download apt-get source --download-only -q libjpeg-turbo)
dsc=$(ls "$work"/download/libjpeg-turbo_*.dsc)
step unpack dpkg-source --no-check -x "$dsc" "$work/src"

# Only the static library is built; the programs and TurboJPEG are not needed.
step configure cmake -S "$work/src" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$out" \
  -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF \
  -DWITH_SIMD=ON -DREQUIRE_SIMD=ON
step build cmake --build "$work/build" --target jpeg-static -j "${KAVORA_JOBS:-$(nproc)}"

mkdir -p "$out/include" "$out/lib"
cp "$work/src/jpeglib.h" "$work/src/jmorecfg.h" "$work/src/jerror.h" "$work/build/jconfig.h" \
  "$out/include/"
# The library comes last and whole: its presence means the copy is complete.
cp "$work/build/libjpeg.a" "$out/lib/libjpeg.a.tmp"
mv "$out/lib/libjpeg.a.tmp" "$out/lib/libjpeg.a"
rm -rf "$work"
echo "libjpeg-turbo for i686 built in $(($(date +%s) - start)) s: $out"
