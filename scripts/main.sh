#!/bin/sh
# Installs what is missing, builds, and runs the simulation host on the bundled data.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
cd build/run
exec ../Applications/SimulationHost/vantor-sim "$@"
