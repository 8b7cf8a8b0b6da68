#!/bin/sh
# Configures and builds the whole suite into build/ (Ninja, ccache when present).
# VANTOR_WERROR=ON in the environment builds with warnings as errors (the CI build).
set -eu
cd "$(dirname "$0")/.."
export JAVA_HOME="${JAVA_HOME:-/usr/lib/jvm/java-17-openjdk-amd64}"
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVANTOR_WERROR="${VANTOR_WERROR:-OFF}"
elif [ -n "${VANTOR_WERROR:-}" ]; then
  cmake -S . -B build -DVANTOR_WERROR="$VANTOR_WERROR" >/dev/null
fi
cmake --build build "$@"
