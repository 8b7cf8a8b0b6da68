#!/bin/sh
# Installs every Debian package the build, the programs and the tests use.
# Safe to run again: when everything is present it only checks and returns.
# slurm-wlm and munge serve scripts/slurm-batch.sh and its test, which starts daemons of its own:
# the services the packages may start on a machine with systemd are neither needed nor touched.
# libzstd-dev packs the host's reports named ".zst" (zlib those named ".gz"); the zstd program
# unpacks them in the host's tests, beside gzip.
# locales holds the character maps that localedef reads: a test of the number readers builds a
# locale with a decimal comma of its own, so no locale has to be generated or configured here.
set -eu

PACKAGES="
  build-essential cmake ninja-build ccache pkg-config git python3 python3-html5lib python3-hypothesis chromium
  zlib1g-dev libzstd-dev zstd
  googletest libgtest-dev libgmock-dev libbenchmark-dev liborocos-kdl-dev
  libwxgtk3.2-dev libopenscenegraph-dev libcal3d12-dev libxerces-c-dev libode-dev libompl-dev
  libboost-dev libboost-thread-dev libboost-date-time-dev libboost-graph-dev
  libboost-filesystem-dev libboost-serialization-dev libboost-system-dev
  libopencv-core-dev libopencv-imgproc-dev libopencv-imgcodecs-dev libopencv-highgui-dev
  libfftw3-dev libsndfile1-dev libsamplerate0-dev qtbase5-dev libqt5opengl5-dev
  festival festival-dev libestools-dev festvox-kallpc16k
  libespeak-ng-dev espeak-ng libpocketsphinx-dev libsphinxbase-dev pocketsphinx-en-us
  libogre-1.12-dev ogre-1.12-tools libopenal-dev libalut-dev libvorbis-dev libtinyxml-dev
  libglu1-mesa-dev libgl1-mesa-dri libxtst-dev libx11-dev
  openjdk-17-jdk swig
  xvfb xauth fonts-liberation clang-format orca
  clang libclang-rt-14-dev
  sox libsox-fmt-base vorbis-tools
  locales
  slurm-wlm munge
"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -z "$missing" ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi
echo "install-deps: installing$missing"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
