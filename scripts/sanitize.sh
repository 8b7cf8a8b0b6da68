#!/bin/sh
# Builds the whole suite with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/
# and runs every test there but the Java-hosted ones (under a virtual X display, with OpenAL's
# null output). A test fails on any report: a memory error, undefined behaviour, or memory still
# allocated at exit (a leak). Every process writes its reports to a file of its own, and the run
# fails when any file holds one, even when every test passed: a report from a process whose status
# no test reads, or from a process that ended before it was written out in full, still counts.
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
# Leaks are checked at exit. Every check is on for every test: OGRE 1.12's image codec plug-in
# (Codec_STBI.so) frees with delete[] the picture that stb_image_write allocated with malloc
# ("alloc-dealloc-mismatch (malloc vs operator delete [])" whenever the engine saves a render), a
# report that AddressSanitizer's suppression files cannot name; only the test cases that save
# renders switch that check off (IMAGE_WRITERS in cmake/TestSupport.cmake).
#
# NO_AT_BRIDGE=1: GTK 3 (under the editor's wxWidgets) starts without its accessibility bridge
# (libatk-bridge-2.0), whose set-up leaves two strings from g_strdup allocated. Neither GLib nor the
# bridge has frame pointers, so that leak's stack ends in g_malloc, and naming it would take either
# all of GLib's leaks or unwinding every allocation in full (the editor's tests then ran past their
# time limits). Nothing of this system talks to the bridge.
#
# Libraries loaded at run time and unloaded before the leak check: Mesa's software GL driver
# (swrast_dri.so, unloaded when a test closes its last display connection) and the engine's
# renderer plug-ins (unloaded when the engine shuts down). What they leave allocated is then
# reported from frames whose module is gone, so no suppression can name it. Loaded ahead of each
# of our programs they stay loaded: their once-per-process memory stays reachable and their
# remaining reports carry their names (see lsan.supp). They are loaded in our programs alone (the
# processes with a sanitizer runtime), not in the shell, Python and the tools a test starts
# besides: loaded into every process they made each start many times slower, and the tests that
# start many Python or shell processes ran past their time limits.
# A process with a report ends with status 23, a status of the sanitizers' own: a death test that
# expects status 1 (a fatal numbered message) fails when the sanitizer ends its process instead.
# Each process writes its reports to a file of its own in build-asan/reports/ (cleared here first),
# report.<time>.<program>.<process id> (scripts/sanitizers/logs.sh), rather than to its standard
# error, which nothing reads for a program that a test starts in the background. The options are
# the same in the three variables: whichever the runtime reads last sets them. The library that
# puts the time in the name and loads the modules above is loaded ahead of every process, so the
# sanitizer runtime never comes first in the library list (verify_asan_link_order=0).
reports="$(pwd)/build-asan/reports"
rm -rf "$reports"
mkdir -p "$reports"
. "$supp/logs.sh"
sanitizer_logs "$reports" "$(pwd)/build-asan/libreport-names.so" "$supp/report-names.c" \
  /usr/lib/*/dri/swrast_dri.so /usr/lib/*/OGRE/RenderSystem_GL.so \
  /usr/lib/*/OGRE/Plugin_OctreeSceneManager.so /usr/lib/*/OGRE/Codec_STBI.so
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:verify_asan_link_order=0:suppressions=$supp/asan.supp$own"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0$own"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp$own"
XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
export ALSOFT_DRIVERS=null
export NO_AT_BRIDGE=1
export LIBGL_ALWAYS_SOFTWARE=1
cd build-asan
# The tests run inside a Java virtual machine (label "jvm") are left out: the machine maps its
# class space where the sanitizer's shadow memory must go ("Shadow memory range interleaves with
# an existing memory mapping"). The binding's C++ side is covered by its own C++ tests.
status=0
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" env LD_PRELOAD="$preload" \
  ctest --output-on-failure --no-tests=error -j "$jobs" -LE jvm "$@" || status=$?

# LeakSanitizer's own tracer crashes now and then while it checks a process at exit: the process
# fails without a report though its test passed (scripts/sanitizers/tracer-crashes.py). When such
# crashes explain every failed test, each one in that test's own process or a process it started
# (the records of the processes tell), those tests run once more and that run's result stands;
# any other failure stands as it is, also that of another test of a program whose process crashed.
if [ "$status" -ne 0 ]; then
  ctest --show-only=json-v1 -LE jvm "$@" > tests.json
  if python3 ../scripts/sanitizers/tracer-crashes.py "$reports" \
    Testing/Temporary/LastTestsFailed.log tests.json; then
    status=0
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" env LD_PRELOAD="$preload" \
      ctest --output-on-failure -j "$jobs" --rerun-failed || status=$?
  fi
fi

# Every log is shown; any report in one fails the run (scripts/sanitizers/check-reports.sh).
../scripts/sanitizers/check-reports.sh "$reports" || { [ "$status" -ne 0 ] || status=1; }
exit "$status"
