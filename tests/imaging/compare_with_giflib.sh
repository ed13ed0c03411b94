#!/usr/bin/env bash
# Decodes GIF files with gif2ppm and with giflib and compares every frame's
# pixels and the frame lines: the generated samples, and pictures made by
# ImageMagick when it is installed. Usage: compare_with_giflib.sh GIF2PPM GIFLIB2PPM GIFGEN WORKDIR
set -euo pipefail
gif2ppm=$1 giflib2ppm=$2 gifgen=$3 work=$4
rm -rf "$work" && mkdir -p "$work/in"
"$gifgen" "$work/in"
if command -v convert >/dev/null; then
  cd "$work/in"
  convert -seed 7 -size 320x240 plasma:fractal -colors 256 im-plasma-256.gif
  convert -seed 8 -size 321x239 plasma:fractal -colors 256 -interlace GIF im-plasma-interlaced.gif
  convert -size 1024x768 xc:white -fill black -draw "circle 400,300 400,600" -colors 2 im-flat-2.gif
  convert -size 200x150 gradient:red-blue -colors 16 im-gradient-16.gif
  convert -seed 10 -size 257x131 xc: +noise Random -colors 256 im-noise-256.gif
  convert -seed 11 -delay 7 -size 64x48 plasma:fractal plasma:fractal plasma:fractal -colors 64 -loop 0 im-animation.gif
  convert -seed 9 -size 640x480 plasma:fractal -colors 256 -dither FloydSteinberg im-dither.gif
  cd - >/dev/null
fi
status=0 count=0
for f in "$work"/in/*.gif; do
  name=$(basename "$f" .gif)
  [[ $name == invalid-* || $name == beyond-giflib-* ]] && continue
  mkdir -p "$work/ours/$name" "$work/giflib/$name"
  "$gif2ppm" "$f" "$work/ours/$name" | grep -v ' 0x0 ' >"$work/ours/$name.txt" || true
  if ! "$giflib2ppm" "$f" "$work/giflib/$name" >"$work/giflib/$name.txt"; then
    echo "giflib cannot read $name"; status=1; continue
  fi
  if ! diff -r "$work/ours/$name" "$work/giflib/$name" >/dev/null ||
     ! diff "$work/ours/$name.txt" "$work/giflib/$name.txt"; then
    echo "DIFFERENT: $name"; status=1
  fi
  count=$((count + 1))
done
echo "$count files compared with giflib"
exit $status
