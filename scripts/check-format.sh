#!/bin/sh
# Fails when any C++ file of the repository differs from what clang-format makes of it
# (.clang-format at the top). Run `scripts/check-format.sh --fix` to reformat in place.
set -eu
cd "$(dirname "$0")/.."
files="$(git ls-files '*.cpp' '*.h' '*.hpp' '*.cc')"
if [ "${1:-}" = "--fix" ]; then
  echo "$files" | xargs clang-format -i
  exit 0
fi
echo "$files" | xargs clang-format --dry-run --Werror
echo "check-format: all files formatted"
