#!/bin/sh
# The main job. Until the host adapter exists, only the build is done.
set -eu
BUILD=${1:-build}
echo "run: the engine is built in $BUILD; the GIMP plug-in is not built yet."
