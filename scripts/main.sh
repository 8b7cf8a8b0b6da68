#!/bin/sh
# Installs what is missing, builds, and runs the simulation host on the bundled data
# (the sample kitchen scene unless other arguments are given).
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
cd build/run
if [ "$#" -eq 0 ]; then
  set -- Data/SceneModels/Kitchen.xml
fi
exec ../Applications/SimulationHost/vantor-sim "$@"
