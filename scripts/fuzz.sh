#!/bin/sh
# Builds the fuzz targets with clang as libFuzzer programs (with AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/, then runs each for the given time.
#
#   scripts/fuzz.sh [seconds per target] [target...]
#
# Default: 600 s for every target. Each run starts from the target's committed seed corpus
# (<deliverable>/fuzz/corpus/<target>/) and grows a working corpus in build-fuzz/corpus/<target>/;
# a crash, timeout or leak leaves its input in build-fuzz/artifacts/<target>/. Keep every such
# input, once fixed, in the seed corpus: CTest replays the seed corpora in every build.
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-600}"
[ $# -gt 0 ] && shift
jobs="${FUZZ_BUILD_JOBS:-3}"
export JAVA_HOME="${JAVA_HOME:-/usr/lib/jvm/java-17-openjdk-amd64}"
if [ ! -f build-fuzz/build.ninja ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVANTOR_FUZZ=ON
fi
cmake --build build-fuzz -j "$jobs" --target vantor_fuzz_targets

supp="$(pwd)/scripts/sanitizers"
export ASAN_OPTIONS="detect_leaks=1:suppressions=$supp/asan.supp"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp"
export QT_QPA_PLATFORM=offscreen
export ALSOFT_DRIVERS=null
export LIBGL_ALWAYS_SOFTWARE=1
# The engine's scene-file target starts a viewer: without a display, each target runs under a
# virtual one.
with_display() {
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run > /dev/null; then
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$@"
  else
    "$@"
  fi
}

if [ $# -eq 0 ]; then
  set -- $(find . -path ./build -prune -o -path ./build-asan -prune -o -path ./build-fuzz -prune \
             -o -type d -path '*/fuzz/corpus/*' -print | sed 's#.*/##' | sort)
fi
status=0
for target in "$@"; do
  binary="$(find build-fuzz -type f -name "$target" -perm -u+x | head -n 1)"
  seeds="$(find . -path ./build-fuzz -prune -o -type d -path "*/fuzz/corpus/$target" -print | head -n 1)"
  # A reader written in Python has its target beside its corpus folder, a script that Hypothesis
  # (package python3-hypothesis) drives.
  script="${seeds%/corpus/*}/$target.py"
  if [ -n "$seeds" ] && [ -f "$script" ]; then
    mkdir -p "build-fuzz/artifacts/$target"
    echo "== $target ($seconds s)"
    if ! /usr/bin/python3 "$script" fuzz "$seconds" "build-fuzz/artifacts/$target" "$seeds"; then
      status=1
    fi
    continue
  fi
  if [ -z "$binary" ] || [ -z "$seeds" ]; then
    echo "fuzz: no target $target" >&2
    status=1
    continue
  fi
  mkdir -p "build-fuzz/corpus/$target" "build-fuzz/artifacts/$target"
  workdir="build-fuzz/fuzzrun/$target"
  echo "== $target ($seconds s)"
  # The readers log to standard output: closed (-close_fd_mask=1) so the fuzzer's own report stays
  # readable. Each target runs in its working folder, where "Data" leads to the repository's data.
  if ! (cd "$workdir" && with_display "$OLDPWD/$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
          -close_fd_mask=1 -print_final_stats=1 \
          -artifact_prefix="$OLDPWD/build-fuzz/artifacts/$target/" \
          "$OLDPWD/build-fuzz/corpus/$target" "$OLDPWD/$seeds"); then
    status=1
  fi
done
exit $status
