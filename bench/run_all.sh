#!/bin/sh
# Runs every benchmark built in BUILD_DIR/bench (each prints its peers'
# times and ratios), then the comparisons with the outside converters.
# A benchmark that fails is named at the end and the run exits 1; the
# others still run. BENCH_ARGS is passed to every benchmark program (for
# example BENCH_ARGS=--benchmark_filter=resize).
#
#   bench/run_all.sh [BUILD_DIR]
set -u
build=${1:-build}
# Peers on one thread.
export MAGICK_THREAD_LIMIT=1 VIPS_CONCURRENCY=1
here=$(dirname "$0")
failed=""
found=0
for program in "$build"/bench/bench_*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  found=1
  echo "== $(basename "$program")"
  "$program" ${BENCH_ARGS:-} || failed="$failed $(basename "$program")"
done
if [ "$found" = 0 ]; then
  echo "run_all: no benchmark in '$build/bench' (cmake --build $build --target benchmarks)" >&2
  exit 1
fi
for script in external_read.sh index_vs_convert.sh; do
  echo "== $script"
  sh "$here/$script" "$build" || failed="$failed $script"
done
echo "== fill_vs_convert.sh"
sh "$here/fill_vs_convert.sh" || failed="$failed fill_vs_convert.sh"
if [ -n "$failed" ]; then
  echo "run_all: failed:$failed" >&2
  exit 1
fi
