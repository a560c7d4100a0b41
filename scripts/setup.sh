#!/bin/sh
# Installs the Debian packages the build and the tests need, only those
# that are missing, so a second run costs seconds; with the argument
# "bench", also the peers the benchmarks run against.
#
#   scripts/setup.sh [bench]
set -eu

PACKAGES="
build-essential cmake ninja-build pkg-config
libgtest-dev libgmock-dev libbenchmark-dev
zlib1g-dev libpng-dev libx11-dev
clang
gimp libgimp2.0-dev libgegl-dev libbabl-dev qtbase5-dev
libfftw3-dev libcurl4-openssl-dev xvfb xauth
qttools5-dev-tools qttools5-dev
xdotool x11-utils
openssl python3
fonts-dejavu-core
libfreetype-dev
imagemagick graphicsmagick ghostscript dcraw medcon ffmpeg
"
# Peers of the benchmarks only: the build and the tests never need them,
# and a benchmark that needs one is built only when it is found.
BENCH_PACKAGES="
libopencv-dev libvips-dev imagemagick
libopencv-contrib-dev
libeigen3-dev liblapack-dev
python3-skimage
libcairo2-dev
libmuparser-dev
"

case "${1:-}" in
  "") BENCH_PACKAGES="" ;;
  bench) ;;
  *) echo "setup: unknown argument '$1' (none, or bench)" >&2; exit 2 ;;
esac

missing=""
for p in $PACKAGES $BENCH_PACKAGES; do
    if ! dpkg -s "$p" >/dev/null 2>&1; then
        missing="$missing $p"
    fi
done

if [ -n "$missing" ]; then
    if [ "$(id -u)" != 0 ]; then
        echo "setup: missing packages:$missing (run as root to install them)" >&2
        exit 1
    fi
    echo "setup: installing$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    # shellcheck disable=SC2086
    apt-get install -y -q --no-install-recommends $missing
fi
