#!/usr/bin/env python3
"""The sanitizer run's second chance: failed tests run once more only when a crash of the leak
check's tracer in each one's program explains every failure.

    check_tracer_crashes.py <tracer-crashes.py>
"""
import json
import os
import subprocess
import sys
import tempfile

TRACER = (
    "Tracer caught signal 11: addr=0x8b40 pc=0x7ff40c6e80f0 sp=0x7ff3ddabad10\n"
    "==A==26235==LeakSanitizer has encountered a fatal error.\n"
    "==A==26235==HINT: For debugging, try setting environment variable "
    "LSAN_OPTIONS=verbosity=1:log_threads=1\n"
)
LEAK = "==B==1==ERROR: LeakSanitizer: detected memory leaks\nSUMMARY: AddressSanitizer: 8 byte(s)\n"
WARNING = "==B==7==WARNING: AddressSanitizer failed to allocate 0x1000 bytes\n"
TESTS = {"A.One": "/b/A", "A.Two": "/b/A", "B.One": "/b/B", "Script.One": "/bin/sh"}

# (what the case shows, logs by program, failed tests, whether they run again)
CASES = [
    ("a tracer crash in the failed test's program", {"A": [TRACER]}, ["A.One"], True),
    ("each of two failed tests of that program", {"A": [TRACER]}, ["A.One", "A.Two"], True),
    ("a failure of another program beside the crash", {"A": [TRACER]}, ["A.One", "B.One"], False),
    ("a leak report, not a crash", {"B": [LEAK]}, ["B.One"], False),
    ("a warning alone", {"B": [WARNING]}, ["B.One"], False),
    ("a failure with no log at all", {}, ["B.One"], False),
    ("a crash in a program no failed test runs", {"A": [TRACER]}, ["Script.One"], False),
    ("no failed test", {"A": [TRACER]}, [], False),
]


def run(script, logs, failed):
    with tempfile.TemporaryDirectory() as work:
        reports = os.path.join(work, "reports")
        os.mkdir(reports)
        for program, texts in logs.items():
            for pid, text in enumerate(texts, 100):
                # The program's name may hold dots, as the runtime writes it.
                name = f"report.1797476588794217659.{program}.{pid}"
                with open(os.path.join(reports, name), "w") as log:
                    log.write(text)
        with open(os.path.join(work, "failed.log"), "w") as listed:
            for number, name in enumerate(failed, 1):
                listed.write(f"{number}:{name}\n")
        with open(os.path.join(work, "tests.json"), "w") as shown:
            json.dump({"kind": "ctestInfo", "tests": [
                {"name": name, "command": [program, f"--gtest_filter={name}"]}
                for name, program in TESTS.items()]}, shown)
        done = subprocess.run(
            [sys.executable, script, reports, os.path.join(work, "failed.log"),
             os.path.join(work, "tests.json")], capture_output=True, text=True)
        return done.returncode, done.stdout


def main():
    script = sys.argv[1]
    wrong = 0
    for what, logs, failed, again in CASES:
        status, said = run(script, logs, failed)
        if status != (0 if again else 1):
            wrong += 1
            print(f"{what}: status {status}, expected {0 if again else 1}\n{said}")
        elif not again and failed and "not by a crash" not in said:
            wrong += 1
            print(f"{what}: the unexplained failure is not named\n{said}")
    print(f"{len(CASES) - wrong} of {len(CASES)} cases as expected")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
