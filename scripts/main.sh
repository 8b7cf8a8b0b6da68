#!/bin/sh
# Installs what is missing, builds, and runs the simulation host's batch run on the bundled data:
# every bundled user model walks to the sample kitchen's wall shelf, reads its label and takes a
# jar from its top; besides the two reports it writes the results as a page (Results.html) and a
# table (Results.csv), each named on the terminal (other arguments go to the host instead).
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
cd build/run
if [ "$#" -eq 0 ]; then
  set -- --batch Data/SceneModels/Kitchen.xml Data/Scenarios/FetchFromShelf.xml \
    --html Results.html --csv Results.csv
fi
exec ../Applications/SimulationHost/vantor-sim "$@"
