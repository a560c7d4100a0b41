#!/bin/sh
# Times the external converter's -fx on the expressions of bench_fill_expr
# (4096 x 4096, one thread, one channel evaluated as the fill of a
# one-channel image does), so that the fill's speed can be compared with
# it. The converter's start-up and the making of its blank canvas are not
# counted: the same command without -fx is timed too and its time taken
# off. Each time is the best of three runs. Prints, per expression, the CPU
# seconds (user + system, which a busy machine does not inflate) and the
# CPU nanoseconds per pixel.
#
#   bench/fill_vs_convert.sh [SIZE]
set -eu
size=${1:-4096}
if command -v magick >/dev/null 2>&1; then tool="magick"; else tool="convert"; fi
command -v "$tool" >/dev/null 2>&1 || { echo "fill_vs_convert: '$tool' not found" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "fill_vs_convert: /usr/bin/time not found" >&2; exit 1; }
export MAGICK_THREAD_LIMIT=1
pixels=$((size * size))
report=$(mktemp)
trap 'rm -f "$report"' EXIT

# Best CPU seconds of three runs of the converter making the canvas, with
# the given options after it.
best_cpu() {
  best=""
  for _ in 1 2 3; do
    # shellcheck disable=SC2068
    /usr/bin/time -o "$report" -f "%U %S" "$tool" -size "${size}x${size}" xc:black $@ null: 2>/dev/null
    t=$(awk '{ print $1 + $2 }' "$report")
    best=$(awk -v a="$t" -v b="${best:-$t}" 'BEGIN { print (a < b ? a : b) }')
  done
  echo "$best"
}

base=$(best_cpu)
printf "converter start-up and canvas (taken off below): %.3f s cpu\n" "$base"

# The same formulas in the converter's syntax: i, j are the pixel's
# coordinates, w, h the sizes; results are scaled to 0..1 there, which does
# not change the work done per pixel.
run() {
  label=$1
  fx=$2
  t=$(best_cpu -channel R -fx "$fx")
  awk -v n="$pixels" -v l="$label" -v t="$t" -v b="$base" \
    'BEGIN { cpu = t - b; printf "%-40s cpu %8.3f s  %9.2f ns/pixel\n", l, cpu, cpu * 1e9 / n }'
}

run "x+y" "i+j"
run "x*y/(w*h)" "i*j/(w*h)"
run "(x-w/2)^2+(y-h/2)^2<(w/3)^2?255:0" "(i-w/2)^2+(j-h/2)^2<(w/3)^2?255:0"
run "(x*3+y*7)%256" "(i*3+j*7)%256"
run "sin(x/100)*cos(y/100)*127+128" "sin(i/100)*cos(j/100)*127+128"
