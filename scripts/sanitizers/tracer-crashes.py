#!/usr/bin/env python3
"""Tells whether the failed tests of a sanitizer run failed only because LeakSanitizer itself
crashed while it checked their processes at exit.

LeakSanitizer stops every thread of a process with a tracer task before it looks for leaks; now and
then that tracer crashes ("Tracer caught signal", then "LeakSanitizer has encountered a fatal
error"), and the process fails though the test passed and no report was written. Such a failure
says nothing about the program, and running the test again is the only remedy.

    tracer-crashes.py <folder of the logs> <LastTestsFailed.log> <ctest --show-only=json-v1 file>

A crash explains a failed test only when it happened in that test's own process tree: the folder
holds a record of every process of the run, "process.<time>.<process id>"
(scripts/sanitizers/report-names.c), naming the first of our programs in its chain of processes;
that one's file and arguments must be the test's command. A crash in another test's process, even
of the same program, explains nothing.

Exits with status 0 when there is at least one failed test and each one's process tree left a log
of such a crash: the run's failed tests may then be run once more. Exits with status 1 otherwise,
naming the failed tests that no crash explains.
"""
import json
import os
import sys

CRASH = ("Tracer caught signal", "LeakSanitizer has encountered a fatal error")


def crashed_processes(folder):
    """Names "<time>.<process id>" of the processes with a log of a tracer crash; the logs are
    named report.<time>.<program>.<process id>, the program's name may hold dots."""
    names = set()
    for name in os.listdir(folder):
        parts = name.split(".")
        if len(parts) < 4 or parts[0] != "report":
            continue
        with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as log:
            text = log.read()
        if all(mark in text for mark in CRASH):
            names.add(f"{parts[1]}.{parts[-1]}")
    return names


def read_record(folder, name):
    """A process's record: (its test's own process, the file it runs, its arguments), or None."""
    try:
        with open(os.path.join(folder, f"process.{name}"), "rb") as record:
            data = record.read()
    except OSError:
        return None
    lines = data.split(b"\n", 2)
    if len(lines) < 3:
        return None
    arguments = [os.fsdecode(a) for a in lines[2].split(b"\0")]
    if arguments and arguments[-1] == "":
        arguments.pop()
    return os.fsdecode(lines[0]), os.fsdecode(lines[1]), arguments


def command_of_test_process(folder, name):
    """The command of the test's own process that the named process belongs to, or None."""
    record = read_record(folder, name)
    if record is None:
        return None
    own = read_record(folder, record[0]) if record[0] != name else record
    if own is None or not own[2]:
        return None
    return [os.path.realpath(own[1])] + own[2][1:]


def failed_tests(path):
    """Names of the failed tests, from ctest's list of lines "<number>:<name>"."""
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as listed:
        return [line.rstrip("\n").split(":", 1)[1] for line in listed if ":" in line]


def commands_of_tests(path):
    """Each test's command, its program's path resolved."""
    with open(path, encoding="utf-8") as shown:
        tests = json.load(shown).get("tests", [])
    return {
        test["name"]: [os.path.realpath(test["command"][0])] + test["command"][1:]
        for test in tests
        if test.get("command")
    }


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    folder = argv[1]
    crashed = [command_of_test_process(folder, name) for name in crashed_processes(folder)]
    failed = failed_tests(argv[2])
    commands = commands_of_tests(argv[3])
    unexplained = [name for name in failed if name not in commands or commands[name] not in crashed]
    if not failed or unexplained:
        for name in unexplained:
            print(f"sanitize.sh: failed, not by a crash of the leak check's tracer: {name}")
        return 1
    for name in failed:
        print(f"sanitize.sh: the leak check's tracer crashed in {name}; it runs once more")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
