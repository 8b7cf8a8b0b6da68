#!/usr/bin/env python3
"""The sanitizer run's second chance: failed tests run once more only when a crash of the leak
check's tracer in each one's own process tree explains every failure.

    check_tracer_crashes.py <tracer-crashes.py> [<C compiler> <C++ compiler> <sanitizer_sample.cpp>]

The cases give the logs and the process records as a run writes them. With the compilers, a
program built with the sanitizers also runs itself once more as a child under the run's preloaded
library, and a crash written to the child's log is traced to the test that started the parent.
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
TESTS = {
    "A.One": ["/b/A", "--gtest_filter=A.One"],
    "A.Two": ["/b/A", "--gtest_filter=A.Two"],
    "B.One": ["/b/B", "--gtest_filter=B.One"],
    "Script.One": ["/bin/sh", "/s/one.sh"],
}
# The processes of a run: name "<time>.<process id>" -> (its test's own process, its command).
PROCESSES = {
    "11.100": ("11.100", TESTS["A.One"]),
    # A.One's own process started again for its test alone, then a helper program.
    "12.101": ("11.100", TESTS["A.One"]),
    "13.102": ("11.100", ["/b/helper.v2", "--quiet"]),
    "14.100": ("14.100", TESTS["A.Two"]),  # the process id of A.One's, reused
    "15.103": ("15.103", TESTS["B.One"]),
    "16.104": ("16.104", ["/b/A", "--list"]),  # started by the script of Script.One
}

# (what the case shows, logs by process, failed tests, True when they run again, else the failed
# tests named as not explained by a crash); a process whose name ends in "-" writes a log and no
# record.
CASES = [
    ("a tracer crash in the failed test's own process", {"11.100": TRACER}, ["A.One"], True),
    ("a crash in that test's process started anew", {"12.101": TRACER}, ["A.One"], True),
    ("a crash in a program the failed test started", {"13.102": TRACER}, ["A.One"], True),
    ("each of two failed tests of one program with a crash of its own",
     {"11.100": TRACER, "14.100": TRACER}, ["A.One", "A.Two"], True),
    ("two failed tests of one program, one by a crash, one for real", {"11.100": TRACER},
     ["A.One", "A.Two"], ["A.Two"]),
    ("a crash in another test's process of the same program", {"14.100": TRACER}, ["A.One"],
     ["A.One"]),
    ("a crash of the program in a process no test started as its own", {"16.104": TRACER},
     ["A.One"], ["A.One"]),
    ("a crash in a process without a record", {"17.105-": TRACER}, ["A.One"], ["A.One"]),
    ("a failure of another program beside the crash", {"11.100": TRACER}, ["A.One", "B.One"],
     ["B.One"]),
    ("a leak report, not a crash", {"15.103": LEAK}, ["B.One"], ["B.One"]),
    ("a warning alone", {"15.103": WARNING}, ["B.One"], ["B.One"]),
    ("a failure with no log at all", {}, ["B.One"], ["B.One"]),
    ("a crash under a test whose command is a script", {"16.104": TRACER}, ["Script.One"],
     ["Script.One"]),
    ("no failed test", {"11.100": TRACER}, [], []),
]


def write_record(folder, name, own, command):
    with open(os.path.join(folder, f"process.{name}"), "wb") as record:
        record.write(f"{own}\n{command[0]}\n".encode() + b"".join(
            a.encode() + b"\0" for a in command))


def judge(script, reports, failed, tests):
    """Runs the script on the folder of logs; the failed tests and every test's command given."""
    work = os.path.dirname(reports)
    with open(os.path.join(work, "failed.log"), "w") as listed:
        for number, name in enumerate(failed, 1):
            listed.write(f"{number}:{name}\n")
    with open(os.path.join(work, "tests.json"), "w") as shown:
        json.dump({"kind": "ctestInfo", "tests": [
            {"name": name, "command": command} for name, command in tests.items()]}, shown)
    done = subprocess.run(
        [sys.executable, script, reports, os.path.join(work, "failed.log"),
         os.path.join(work, "tests.json")], capture_output=True, text=True)
    return done.returncode, done.stdout


def run(script, logs, failed):
    with tempfile.TemporaryDirectory() as work:
        reports = os.path.join(work, "reports")
        os.mkdir(reports)
        for name, (own, command) in PROCESSES.items():
            write_record(reports, name, own, command)
        for process, text in logs.items():
            time, pid = process.rstrip("-").split(".")
            program = PROCESSES.get(process, ("", ["/b/A"]))[1][0]
            # The runtime writes the program's name, which may hold dots.
            name = f"report.{time}.{os.path.basename(program)}.{pid}"
            with open(os.path.join(reports, name), "w") as log:
                log.write(text)
        return judge(script, reports, failed, TESTS)


def check(what, status, said, again):
    """Whether the script's answer is the expected one (see CASES); prints what is wrong."""
    expected = 0 if again is True else 1
    if status != expected:
        print(f"{what}: status {status}, expected {expected}\n{said}")
        return False
    if again is not True:
        named = [line.rsplit(": ", 1)[1] for line in said.splitlines()
                 if line.startswith("sanitize.sh: failed, not by a crash")]
        if named != again:
            print(f"{what}: named {named} as failed not by a crash, expected {again}\n{said}")
            return False
    return True


def real_processes(script, cc, cxx, source):
    """A parent and the child it starts, run as the sanitizer run runs every process: a crash in
    the child's log is traced to the test whose command started the parent. Returns the number of
    wrong answers."""
    sanitizers = os.path.dirname(script)
    wrong = 0
    with tempfile.TemporaryDirectory() as work:
        reports = os.path.join(work, "reports")
        os.mkdir(reports)
        sample = os.path.join(work, "sample")
        subprocess.run([cxx, "-g", "-fsanitize=address,undefined", "-o", sample, source],
                       check=True)
        subprocess.run(
            ["sh", "-c",
             '. "$1/logs.sh" && sanitizer_logs "$2" "$3" "$1/report-names.c" && '
             'env LD_PRELOAD="$preload" ASAN_OPTIONS="verify_asan_link_order=0$own" '
             '"$4" child', "sh", sanitizers, reports, os.path.join(work, "libreport-names.so"),
             sample],
            check=True, env=dict(os.environ, CC=cc))
        logs = [n for n in os.listdir(reports) if n.startswith("report.")]
        records = [n for n in os.listdir(reports) if n.startswith("process.")]
        if len(logs) != 1 or len(records) != 2:
            print(f"a parent and its child: expected one log (the child's) and two records: "
                  f"{sorted(os.listdir(reports))}")
            return 1
        with open(os.path.join(reports, logs[0]), "w") as log:
            log.write(TRACER)
        tests = {"Sample.Parent": [sample, "child"], "Sample.Child": [sample, "trace"]}
        for failed, again in ((["Sample.Parent"], True), (["Sample.Child"], ["Sample.Child"])):
            status, said = judge(script, reports, failed, tests)
            if not check(f"a crash in the child of {failed[0]}'s process", status, said, again):
                wrong += 1
    return wrong


def main():
    script = sys.argv[1]
    wrong = 0
    for what, logs, failed, again in CASES:
        status, said = run(script, logs, failed)
        if not check(what, status, said, again):
            wrong += 1
    count = len(CASES)
    if len(sys.argv) == 5:
        wrong += real_processes(script, *sys.argv[2:5])
        count += 2
    print(f"{count - wrong} of {count} cases as expected")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
