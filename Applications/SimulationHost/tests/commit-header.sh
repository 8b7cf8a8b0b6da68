#!/bin/sh
# The header of the host's version: written from the commit of the work tree, left untouched (its
# time kept) while the version stays, written again after a new commit; a work tree with changes
# not committed is marked "-dirty-" with a hash of the changes (another change, another hash; the
# changes undone, the commit's version again); outside a work tree the version is a hash of the
# sources, which follows them.
#   commit-header.sh <CommitHeader.cmake>
set -eu
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }
header="$work/out/VantorSimVersion.h"
write() { cmake -DSOURCE_DIR="$1" -DOUTPUT="$header" -P "$script"; }
version() { sed -n 's/^#define VANTOR_SIM_VERSION "\(.*\)"$/\1/p' "$header"; }
commit() { git -C "$work/tree" -c user.name=t -c user.email=t@t commit -q "$@"; }

mkdir "$work/tree"
git -C "$work/tree" init -q
echo one > "$work/tree/a.cpp"
git -C "$work/tree" add a.cpp
commit -m one
first=$(git -C "$work/tree" rev-parse --short=12 HEAD)
write "$work/tree"
[ "$(version)" = "$first" ] || fail "first commit: $(cat "$header")"
touch -d '2001-01-01' "$header"
write "$work/tree"
[ "$(stat -c %Y "$header")" = "$(date -d 2001-01-01 +%s)" ] || fail "rewritten without a new commit"

# Changes not committed: a tracked file changed, then another change, then a file added.
echo two > "$work/tree/a.cpp"
write "$work/tree"
changed=$(version)
case $changed in "$first-dirty-"????????????) ;; *) fail "changed file: $changed" ;; esac
echo three > "$work/tree/a.cpp"
write "$work/tree"
[ "$(version)" != "$changed" ] || fail "two states of the changes share $changed"
case $(version) in "$first-dirty-"*) ;; *) fail "changed again: $(version)" ;; esac
echo one > "$work/tree/a.cpp"
write "$work/tree"
[ "$(version)" = "$first" ] || fail "changes undone: $(version)"
echo new > "$work/tree/b.cpp"
write "$work/tree"
added=$(version)
case $added in "$first-dirty-"*) ;; *) fail "file added: $added" ;; esac
echo newer > "$work/tree/b.cpp"
write "$work/tree"
[ "$(version)" != "$added" ] || fail "an added file's content is not in $added"
rm "$work/tree/b.cpp"

commit --allow-empty -m two
second=$(git -C "$work/tree" rev-parse --short=12 HEAD)
[ "$first" != "$second" ] || fail "two commits of one name"
write "$work/tree"
[ "$(version)" = "$second" ] || fail "second commit: $(cat "$header")"

# No work tree: a hash of the sources, the same for the same sources, another for others.
mkdir "$work/plain"
echo one > "$work/plain/a.cpp"
write "$work/plain"
plain=$(version)
case $plain in sources-????????????) ;; *) fail "no work tree: $plain" ;; esac
write "$work/plain"
[ "$(version)" = "$plain" ] || fail "same sources: $(version)"
echo two > "$work/plain/a.cpp"
write "$work/plain"
[ "$(version)" != "$plain" ] || fail "other sources share $plain"
echo "version header follows the commit and its changes"
