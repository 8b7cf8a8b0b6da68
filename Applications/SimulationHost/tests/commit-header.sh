#!/bin/sh
# The header of the host's version: written from the commit of the work tree, left untouched (its
# time kept) while the commit stays, written again after a new commit, and "unknown" outside a
# work tree.
#   commit-header.sh <CommitHeader.cmake>
set -eu
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }
header="$work/out/VantorSimVersion.h"
write() { cmake -DSOURCE_DIR="$1" -DOUTPUT="$header" -P "$script"; }

mkdir "$work/tree"
git -C "$work/tree" init -q
git -C "$work/tree" -c user.name=t -c user.email=t@t commit -q --allow-empty -m one
first=$(git -C "$work/tree" rev-parse --short=12 HEAD)
write "$work/tree"
grep -qx "#define VANTOR_SIM_VERSION \"$first\"" "$header" || fail "first commit: $(cat "$header")"
touch -d '2001-01-01' "$header"
write "$work/tree"
[ "$(stat -c %Y "$header")" = "$(date -d 2001-01-01 +%s)" ] || fail "rewritten without a new commit"
git -C "$work/tree" -c user.name=t -c user.email=t@t commit -q --allow-empty -m two
second=$(git -C "$work/tree" rev-parse --short=12 HEAD)
[ "$first" != "$second" ] || fail "two commits of one name"
write "$work/tree"
grep -qx "#define VANTOR_SIM_VERSION \"$second\"" "$header" || fail "second commit: $(cat "$header")"
mkdir "$work/plain"
write "$work/plain"
grep -qx '#define VANTOR_SIM_VERSION "unknown"' "$header" || fail "no work tree: $(cat "$header")"
echo "version header follows the commit"
