#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test Kavora.
# Idempotent: every step checks first, so a second run costs a few dpkg queries.
set -euo pipefail

packages=(
  wine wine32:i386 xvfb g++-mingw-w64-i686 cmake ninja-build nasm
  libgtest-dev googletest libbenchmark-dev libgif-dev libstb-dev libjpeg-turbo-progs libjpeg62-turbo-dev
  fonts-wine fonts-liberation xdotool xclip imagemagick clang libclang-rt-14-dev
  python3 dpkg-dev x11-utils
)

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

missing() {
  local p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

# Source packages (GoogleTest is already a source package; libjpeg-turbo needs deb-src).
add_deb_src() {
  local f=/etc/apt/sources.list.d/debian.sources
  if [ -f "$f" ]; then
    grep -q '^Types:.*deb-src' "$f" || as_root sed -i 's/^Types: deb$/Types: deb deb-src/' "$f"
  elif [ -f /etc/apt/sources.list ]; then
    grep -q '^deb-src' /etc/apt/sources.list ||
      sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | as_root tee -a /etc/apt/sources.list >/dev/null
  fi
}

need_update=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  as_root dpkg --add-architecture i386
  need_update=1
fi
if ! grep -rqs 'deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  add_deb_src
  need_update=1
fi

todo=$(missing)
if [ -n "$todo" ]; then
  [ "$need_update" = 1 ] || [ ! -f /var/lib/apt/periodic/kavora-updated ] && need_update=1
fi
if [ "$need_update" = 1 ]; then
  as_root apt-get update -q
  as_root mkdir -p /var/lib/apt/periodic && as_root touch /var/lib/apt/periodic/kavora-updated
fi
install() {
  # shellcheck disable=SC2086
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $todo
}
if [ -n "$todo" ]; then
  # Package lists from an earlier run may be out of date: refresh once and retry.
  install || { as_root apt-get update -q && install; }
fi
