#!/bin/sh
# Installs what is missing, builds, and runs every test (under a virtual X display, with
# OpenAL's null output). Exits non-zero when any test fails.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
export ALSOFT_DRIVERS=null
export LIBGL_ALWAYS_SOFTWARE=1
jobs="$(nproc)"
cd build
# -noreset: the display stays up between test processes. Without it the server regenerates
# whenever its last client leaves, and a test that opens a window at that moment can crash.
exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest --output-on-failure --no-tests=error -j "$jobs" "$@"
