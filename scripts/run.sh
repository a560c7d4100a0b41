#!/bin/sh
# The main job: installs the plug-in into a private GIMP profile, makes a
# sample image in GIMP's batch mode, applies a command to it through the
# plug-in's non-interactive run, saves the result and prints its path.
#
# Usage: sh scripts/run.sh BUILD_DIR
# The command comes from VAMO_RUN_COMMAND (default: "fill 255-i", the
# negative of the layer; an empty VAMO_RUN_COMMAND= returns it unchanged).
set -eu

BUILD=${1:-build}
BUILD=$(cd "$BUILD" && pwd)
PLUGIN="$BUILD/plugin/vamo_qt"
COMMAND=${VAMO_RUN_COMMAND-fill 255-i}

if [ ! -x "$PLUGIN" ]; then
    echo "run: $PLUGIN is missing; build first" >&2
    exit 1
fi
if ! command -v gimp-console-2.10 >/dev/null 2>&1; then
    echo "run: gimp-console-2.10 is not installed (run scripts/setup.sh)" >&2
    exit 1
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vamo_run.XXXXXX")
trap 'rm -rf "$WORK"' EXIT INT TERM
mkdir -p "$WORK/home/gimp/plug-ins" "$WORK/home/.config" "$WORK/home/.cache"
cp "$PLUGIN" "$WORK/home/gimp/plug-ins/vamo_qt"

SAMPLE="$BUILD/vamo_run_sample.png"
RESULT="$BUILD/vamo_run_result.png"
rm -f "$SAMPLE" "$RESULT"

# Text for a Scheme string literal: backslashes and double quotes escaped.
scheme_string() {
    printf '%s' "$1" | sed -e 's/\\/\\\\/g' -e 's/"/\\"/g'
}

SCRIPT="
(let* ((image (car (gimp-image-new 64 48 RGB)))
       (layer (car (gimp-layer-new image 64 48 RGB-IMAGE \"Background\" 100 LAYER-MODE-NORMAL))))
  (gimp-image-insert-layer image layer 0 0)
  (gimp-context-set-foreground '(200 80 40))
  (gimp-context-set-background '(30 60 200))
  (gimp-drawable-edit-gradient-fill layer GRADIENT-LINEAR 0 FALSE 1 0 TRUE 0 0 63 47)
  (file-png-save RUN-NONINTERACTIVE image layer \"$(scheme_string "$SAMPLE")\" \"sample.png\" 0 9 0 0 0 0 0)
  (plug-in-vamo-qt RUN-NONINTERACTIVE image layer 1 0 \"$(scheme_string "$COMMAND")\")
  (let ((merged (car (gimp-image-merge-visible-layers image CLIP-TO-IMAGE))))
    (file-png-save RUN-NONINTERACTIVE image merged \"$(scheme_string "$RESULT")\" \"result.png\" 0 9 0 0 0 0 0))
  (gimp-image-delete image))
"

if [ -z "$COMMAND" ]; then
    echo "run: applying the empty command (the layer comes back unchanged; set VAMO_RUN_COMMAND to apply another)"
else
    echo "run: applying the command '${COMMAND}'"
fi
echo "run: to a generated 64x48 sample image, in headless GIMP"
HOME="$WORK/home" GIMP2_DIRECTORY="$WORK/home/gimp" XDG_CONFIG_HOME="$WORK/home/.config" \
XDG_CACHE_HOME="$WORK/home/.cache" QT_QPA_PLATFORM=offscreen \
    gimp-console-2.10 -i -d -f --batch-interpreter=plug-in-script-fu-eval \
    -b "$SCRIPT" -b '(gimp-quit 0)' >"$WORK/gimp.log" 2>&1 || true

if [ ! -s "$RESULT" ]; then
    echo "run: GIMP did not write the result; its output follows" >&2
    cat "$WORK/gimp.log" >&2
    exit 1
fi
grep 'vamo_gimp_qt' "$WORK/gimp.log" || true
echo "run: sample image: $SAMPLE"
echo "$RESULT"
