#!/bin/sh
# Runs every data generator into a temporary folder and compares each file it writes, byte for
# byte, with the committed one under Data/. Exits non-zero on any difference.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
data="$here/../Data"
tmp="$(mktemp -d)"
list="$(mktemp)"
trap 'rm -rf "$tmp" "$list"' EXIT
PYTHON="${PYTHON:-python3}" sh "$here/generate_data.sh" "$tmp"
(cd "$tmp" && find . -type f | sort) > "$list"
total=0
failed=0
while IFS= read -r f; do
  total=$((total + 1))
  if ! cmp -s "$tmp/$f" "$data/$f"; then
    echo "differs from its generator's output (rerun tools/generate_data.sh): Data/${f#./}"
    failed=$((failed + 1))
  fi
done < "$list"
echo "$total generated files checked, $failed differ"
[ "$failed" -eq 0 ]
