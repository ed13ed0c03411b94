#!/usr/bin/env bash
# run-fuzz.sh SECONDS BUILDDIR: configures and builds the fuzz build in
# BUILDDIR (clang, -DKAVORA_FUZZ=ON) when needed, then runs every fuzz target
# for SECONDS seconds on a fresh corpus: the seeds kept in fuzz/gif/seeds and
# those the generators make from the test encoder. Exits non-zero on a
# finding; the input that caused it is kept in BUILDDIR/fuzz-findings.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 SECONDS BUILDDIR" >&2
  exit 2
fi
seconds=$1
build=$2
root=$(cd "$(dirname "$0")/.." && pwd)

mkdir -p "$build"
cmake -S "$root" -B "$build" -G Ninja -DKAVORA_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
cmake --build "$build" --target fuzz_gif_reader fuzz_gif_lzw gifgen fuzz_lzw_seeds \
  fuzz_play_data_file

seeds=$build/fuzz-seeds
findings=$build/fuzz-findings
rm -rf "$seeds" && mkdir -p "$seeds/fuzz_gif_reader" "$seeds/fuzz_gif_lzw" "$findings"
"$build/bin/gifgen" "$seeds/fuzz_gif_reader"
"$build/bin/fuzz_lzw_seeds" "$seeds/fuzz_gif_lzw"
cp -r "$root/fuzz/playdata/seeds" "$seeds/fuzz_play_data_file"

status=0
for target in fuzz_gif_reader fuzz_gif_lzw fuzz_play_data_file; do
  corpus=$build/fuzz-corpus/$target
  rm -rf "$corpus" && mkdir -p "$corpus"
  cp "$seeds/$target"/* "$corpus/"
  kept=$root/fuzz/gif/seeds/$target
  if [ -d "$kept" ]; then cp "$kept"/* "$corpus/"; fi
  echo "== $target: $seconds s"
  if ! "$build/bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/$target-" "$corpus" \
      >"$build/$target.log" 2>&1; then
    tail -40 "$build/$target.log"
    echo "FINDING in $target (see $findings)"
    status=1
  fi
  grep -E '^stat::number_of_executed_units|^Done' "$build/$target.log" || true
done
exit $status
