#!/usr/bin/env python3
"""Fails unless CTest in a build folder has a test for every expected entry.

usage: check_registered_tests.py <ctest> <build folder> <entry>...

An entry is "<deliverable>:<program>", met by a test whose command runs <program> (its first word,
or a word naming a file of that name, such as a script or a Java class), or "<deliverable>:<Name>.*",
met by a test whose name starts with "<Name>.". Every missing entry is listed with its deliverable.
"""
import json
import os
import subprocess
import sys


def registered(ctest, build):
    listing = subprocess.run([ctest, "--show-only=json-v1"], cwd=build, check=True,
                             capture_output=True, text=True).stdout
    tests = json.loads(listing)["tests"]
    names = [t["name"] for t in tests]
    # A test whose program is not built yet has no command.
    words = {os.path.basename(w) for t in tests for w in t.get("command", [])}
    return names, words


def missing(entries, names, words):
    out = []
    for entry in entries:
        deliverable, what = entry.split(":", 1)
        if what.endswith(".*"):
            found = any(n.startswith(what[:-1]) for n in names)
        else:
            found = what in words
        if not found:
            out.append((deliverable, what))
    return out


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    ctest, build, entries = argv[1], argv[2], argv[3:]
    names, words = registered(ctest, build)
    gone = missing(entries, names, words)
    if gone:
        print(f"{len(gone)} of {len(entries)} expected test programs have no test registered "
              "with CTest (a deliverable or its tests were left out of the build):")
        for deliverable, what in gone:
            print(f"  {deliverable}: {what}")
        return 1
    print(f"all {len(entries)} expected test programs have tests registered ({len(names)} tests)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
