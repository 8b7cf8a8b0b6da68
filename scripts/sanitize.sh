#!/bin/sh
# Builds the whole suite with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/
# and runs every test there (under a virtual X display, with OpenAL's null output). A test fails
# on any report: a memory error, undefined behaviour, or memory still allocated at exit (a leak).
# Reports from inside third-party libraries are suppressed by scripts/sanitizers/*.supp, each
# entry with the library and the report it silences.
#
#   scripts/sanitize.sh [-j N] [ctest arguments...]
#
# -j N sets the build's and the tests' parallel jobs (default: 3). Set CC/CXX to build with clang.
set -eu
cd "$(dirname "$0")/.."
jobs=3
if [ "${1:-}" = "-j" ]; then
  jobs="$2"
  shift 2
fi
export JAVA_HOME="${JAVA_HOME:-/usr/lib/jvm/java-17-openjdk-amd64}"
if [ ! -f build-asan/build.ninja ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOR_SANITIZE=ON
fi
cmake --build build-asan -j "$jobs"

supp="$(pwd)/scripts/sanitizers"
# Leaks are checked at exit. alloc_dealloc_mismatch=0: OGRE 1.12's image codec plug-in
# (Codec_STBI.so) frees with delete[] the pixels that stb_image allocated with malloc, reported as
# "alloc-dealloc-mismatch (malloc vs operator delete [])" whenever the engine saves a screenshot;
# AddressSanitizer's suppression files cannot name that report.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:alloc_dealloc_mismatch=0:suppressions=$supp/asan.supp"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp"
XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
export ALSOFT_DRIVERS=null
export LIBGL_ALWAYS_SOFTWARE=1
cd build-asan
exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest --output-on-failure --no-tests=error -j "$jobs" "$@"
