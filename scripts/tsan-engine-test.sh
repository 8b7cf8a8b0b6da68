#!/bin/sh
# Builds the engine and its tests under the thread sanitizer (in build-tsan/, apart from the
# normal build) and runs the test that calls the sign player's track, recording and offset
# calls from a second thread while the render thread runs frames. Exits non-zero when the
# sanitizer reports a race or the test fails. Extra arguments replace the test filter.
set -eu
cd "$(dirname "$0")/.."
export JAVA_HOME="${JAVA_HOME:-/usr/lib/jvm/java-17-openjdk-amd64}"
filter="${1:-AnimatedObjectThreadTest.*}"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_C_FLAGS="-fsanitize=thread" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread"
cmake --build build-tsan -j "${JOBS:-3}" --target Pelmo4DTests
XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
export ALSOFT_DRIVERS=null
export LIBGL_ALWAYS_SOFTWARE=1
# The renderer, the GL driver and the sound library are not instrumented: the suppressions name
# what they do on their own threads; a race in the engine's code is reported.
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 suppressions=$(pwd)/scripts/tsan-engine.supp"
workdir="build-tsan/testrun/Pelmo4DTests"
mkdir -p "$workdir"
cd "$workdir"
exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ../../Pelmo4D/Pelmo4DTests --gtest_filter="$filter"
