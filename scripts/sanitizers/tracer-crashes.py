#!/usr/bin/env python3
"""Tells whether the failed tests of a sanitizer run failed only because LeakSanitizer itself
crashed while it checked their processes at exit.

LeakSanitizer stops every thread of a process with a tracer task before it looks for leaks; now and
then that tracer crashes ("Tracer caught signal 11", then "LeakSanitizer has encountered a fatal
error"), and the process fails though the test passed and no report was written. Such a failure
says nothing about the program, and running the test again is the only remedy.

    tracer-crashes.py <folder of the logs> <LastTestsFailed.log> <ctest --show-only=json-v1 file>

Exits with status 0 when there is at least one failed test and each one's program (the file the
test runs) left a log of such a crash: the run's failed tests may then be run once more. Exits
with status 1 otherwise, naming the failed tests that no crash explains.
"""
import json
import os
import sys

CRASH = ("Tracer caught signal", "LeakSanitizer has encountered a fatal error")


def crashed_programs(folder):
    """Programs with a log of a tracer crash; the logs are named report.<time>.<program>.<pid>."""
    programs = set()
    for name in os.listdir(folder):
        parts = name.split(".")
        if len(parts) < 4 or parts[0] != "report":
            continue
        with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as log:
            text = log.read()
        if all(mark in text for mark in CRASH):
            programs.add(".".join(parts[2:-1]))
    return programs


def failed_tests(path):
    """Names of the failed tests, from ctest's list of lines "<number>:<name>"."""
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as listed:
        return [line.rstrip("\n").split(":", 1)[1] for line in listed if ":" in line]


def programs_of_tests(path):
    with open(path, encoding="utf-8") as shown:
        tests = json.load(shown).get("tests", [])
    return {
        test["name"]: os.path.basename(test["command"][0])
        for test in tests
        if test.get("command")
    }


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    crashed = crashed_programs(argv[1])
    failed = failed_tests(argv[2])
    programs = programs_of_tests(argv[3])
    unexplained = [name for name in failed if programs.get(name) not in crashed]
    if not failed or unexplained:
        for name in unexplained:
            print(f"sanitize.sh: failed, not by a crash of the leak check's tracer: {name}")
        return 1
    for name in failed:
        print(f"sanitize.sh: the leak check's tracer crashed in {name}; it runs once more")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
