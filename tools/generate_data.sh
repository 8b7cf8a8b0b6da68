#!/bin/sh
# Regenerates every generated file of the standard virtual human and the sample scenes into a
# data folder (default: the repository's Data folder). The generators are deterministic: the
# same command writes the same bytes.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
out="${1:-$here/../Data}"
export PYTHONDONTWRITEBYTECODE=1
for gen in make_humanoid make_avatar make_usermodels make_dynamics_trainer make_scene_models make_wheelchair \
    make_scenarios make_interface_scenarios make_kiven_data make_editor_icons make_statesets \
    make_texture_images; do
  "${PYTHON:-python3}" "$here/$gen.py" "$out"
done
