#!/bin/sh
# Palette indexing with Floyd-Steinberg dithering of a 1024 x 1024 RGB
# image onto 16 colours: the external converter's "-dither FloydSteinberg
# -remap" (one thread) against the `index_dithered` benchmark of
# bench_stats_peers, on the same image and palette. The converter's time
# is its CPU time (user + system) for the remap, less the CPU time of the
# same read and write without it; each is the best of three runs. Prints
# both times and their ratio (below 1: faster than the converter).
#
#   bench/index_vs_convert.sh [BUILD_DIR]
set -eu
build=${1:-build}
bench="$build/bench/bench_stats_peers"
[ -x "$bench" ] || { echo "index_vs_convert: '$bench' not found (built when OpenCV is found)" >&2; exit 1; }
if command -v magick >/dev/null 2>&1; then tool="magick"; else tool="convert"; fi
command -v "$tool" >/dev/null 2>&1 || { echo "index_vs_convert: '$tool' not found" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "index_vs_convert: /usr/bin/time not found" >&2; exit 1; }
export MAGICK_THREAD_LIMIT=1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# The image and the palette of the benchmark.
awk 'BEGIN {
  n = 1024; print "P3"; print n, n; print 255
  for (y = 0; y < n; y++)
    for (x = 0; x < n; x++)
      printf "%d %d %d\n", int(x * 255 / (n - 1)), int(y * 255 / (n - 1)), int((x + y) * 255 / (2 * (n - 1)))
}' > "$dir/image.txt.ppm"
"$tool" "$dir/image.txt.ppm" "$dir/image.ppm"
cat > "$dir/palette.ppm" <<'PALETTE'
P3
16 1
255
0 0 0  255 255 255  255 0 0  0 255 0  0 0 255  255 255 0  0 255 255  255 0 255
128 128 128  192 192 192  128 0 0  0 128 0  0 0 128  128 128 0  0 128 128  128 0 128
PALETTE

# Best CPU seconds of three runs of the converter with the given options.
best_cpu() {
  best=""
  for run in 1 2 3; do
    # shellcheck disable=SC2068
    /usr/bin/time -o "$dir/time" -f "%U %S" "$tool" "$dir/image.ppm" $@ "$dir/out.ppm" 2>/dev/null
    t=$(awk '{ print $1 + $2 }' "$dir/time")
    best=$(awk -v a="$t" -v b="${best:-$t}" 'BEGIN { print (a < b ? a : b) }')
  done
  echo "$best"
}

remap=$(best_cpu -dither FloydSteinberg -remap "$dir/palette.ppm")
plain=$(best_cpu)
"$bench" --benchmark_filter='^index_dithered$' --benchmark_out="$dir/ours.csv" --benchmark_out_format=csv >/dev/null 2>&1
ours=$(awk -F, '/^"index_dithered"/ { ms = $4; if ($5 == "\"ns\"") ms /= 1e6; if ($5 == "\"us\"") ms /= 1e3; print ms / 1000 }' \
  "$dir/ours.csv")
awk -v r="$remap" -v p="$plain" -v o="$ours" 'BEGIN {
  peer = r - p
  printf "converter remap (cpu, read and write excluded): %8.3f s\n", peer
  printf "index with dithering 1 (cpu):                   %8.3f s\n", o
  if (peer > 0) printf "ratio index / converter:                        %8.2f\n", o / peer
}'
