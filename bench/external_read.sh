#!/bin/sh
# Reading through outside converters: `input` of a 4000 x 3000 JPEG
# (through ImageMagick) and of a 100-frame 640 x 480 video (through ffmpeg),
# against the bare converter writing the same exchange files (a lightly
# compressed PNG file, and numbered PPM frames). CPU times, best of three
# runs each. Both sides start the converter once, so its start-up counts on
# both; the start-up of our own program (an empty command line) is taken off
# ours. Prints both times and their ratio (the cost of the exchange and the
# reading on top of the converter's own work).
#
#   bench/external_read.sh [BUILD_DIR]
set -eu
build=${1:-build}
vamo="$build/tests/tools/vamo-run"
[ -x "$vamo" ] || { echo "external_read: '$vamo' not found (build the tests first)" >&2; exit 1; }
if command -v magick >/dev/null 2>&1; then tool="magick"; else tool="convert"; fi
[ -x /usr/bin/time ] || { echo "external_read: /usr/bin/time not found" >&2; exit 1; }
for p in "$tool" ffmpeg; do
  command -v "$p" >/dev/null 2>&1 || { echo "external_read: '$p' not found (scripts/setup.sh)" >&2; exit 1; }
done
export MAGICK_THREAD_LIMIT=1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

"$tool" -size 4000x3000 gradient:red-blue -attenuate 0.4 +noise Gaussian -quality 90 "$dir/photo.jpg"
ffmpeg -v -8 -nostdin -f lavfi -i testsrc=size=640x480:rate=25 -frames:v 100 -pix_fmt yuv420p "$dir/clip.mp4"

# Best CPU time (user + system, children included, which a busy machine
# does not inflate) of three runs of a command.
best() {
  b=""
  for _ in 1 2 3; do
    rm -rf "$dir/x"
    mkdir "$dir/x"
    /usr/bin/time -o "$dir/time" -f "%U %S" "$@" >/dev/null 2>&1
    b=$(awk -v b="$b" '{ t = $1 + $2; if (b == "" || t < b) b = t; print b }' "$dir/time")
  done
  echo "$b"
}

report() {
  awk -v l="$1" -v ours="$2" -v bare="$3" \
    'BEGIN { printf "%-30s input %7.3f s  converter %7.3f s  ratio %5.2f (cpu)\n", l, ours, bare, ours / bare }'
}

startup=$(best "$vamo" "")
printf "%-30s %7.3f s (taken off the input times)\n" "start-up of vamo-run" "$startup"
ours=$(best "$vamo" "input $dir/photo.jpg")
ours=$(awk -v a="$ours" -v b="$startup" 'BEGIN { print a - b }')
bare=$(best "$tool" "$dir/photo.jpg" -quality 11 "$dir/x/image.png")
report "JPEG 4000x3000 (ImageMagick)" "$ours" "$bare"

ours=$(best "$vamo" "input $dir/clip.mp4")
ours=$(awk -v a="$ours" -v b="$startup" 'BEGIN { print a - b }')
bare=$(best ffmpeg -v -8 -nostdin -i "$dir/clip.mp4" "$dir/x/frame_%06d.ppm")
report "video 100 x 640x480 (ffmpeg)" "$ours" "$bare"
