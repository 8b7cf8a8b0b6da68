#!/usr/bin/env python3
"""The README stays a newcomer's guide and loses nothing that it once documented.

    check_readme.py SOURCE_FOLDER

Every program, script, option, variable and exit status that the README documented before it
was split into README.md and docs/ (the list below, frozen then) is still named in README.md or
a file of docs/. README.md starts with the two set-up commands, has no sentence of over 60 words
outside code and tables, and links only to files that exist (but for those that other work adds).
"""
import glob
import os
import re
import sys

PROGRAMS = ["vantor-sim", "vantor-senses", "Brivant-3D", "KOGMIR", "KIVENRecord", "KIVENPlayer",
            "vantor-toolset", "vantor-magnifier", "vantor-sample-form", "scripts/main.sh",
            "scripts/test.sh", "scripts/sanitize.sh", "scripts/fuzz.sh", "scripts/check-format.sh",
            "scripts/install-deps.sh", "scripts/tsan-engine-test.sh", ".ci/run",
            "pelmo4d.jar", "libPelmo4DForJava.so"]
OPTIONS = ["--batch", "--compare", "--human", "--interface", "--limit", "--level", "--avoidance",
           "--seed", "--verbose", "--report", "--design", "--fix", "-h", "--help", "-s",
           "--benchmark_out", "cascade", "input", "VANTOR_BUILD", "VANTOR_WERROR",
           "VANTOR_JAVA_BINDING", "JAVA_HOME", "NO_AT_BRIDGE", "IMAGE_WRITERS",
           "Kestrum.log", "SimulationReport.xml", "DesignReport.xml"]
STATUSES = ["0", "1", "2", "23"]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def main(source):
    readme = open(os.path.join(source, "README.md"), encoding="utf-8").read()
    docs = [open(p, encoding="utf-8").read() for p in sorted(glob.glob(source + "/docs/*.md"))]
    everything = "\n".join([readme] + docs)
    for name in PROGRAMS + OPTIONS:
        check(re.search(r"(?<![a-z0-9_.-])" + re.escape(name) + r"(?![\w-])", everything),
              "no longer documented: " + name)
    for status in STATUSES:
        check(re.search(r"(\|\s*%s\s*\|)|(status %s\b)" % (status, status), everything),
              "exit status %s no longer documented" % status)

    # The first screen: what the suite does and the two set-up commands, exactly.
    first = "\n".join(readme.splitlines()[:30])
    for command in ("    ./scripts/main.sh\n", "    ./scripts/test.sh\n"):
        check(command in first + "\n", "the first screen lacks " + command.strip())

    # No sentence of over 60 words, outside code blocks, indented samples and tables.
    prose = []
    fenced = False
    for line in readme.splitlines():
        if line.startswith("```"):
            fenced = not fenced
        elif not fenced and not line.startswith("    ") and not line.startswith("|"):
            prose.append(line)
    for paragraph in re.split(r"\n\s*\n", "\n".join(prose)):
        for sentence in re.split(r"(?<=[.!?:])\s+(?=[A-Z`(\[*-])", paragraph):
            words = len(re.sub(r"\([^)]*\)\[[^]]*\]", "", sentence).split())
            check(words <= 60, "a sentence of %d words: %s..." % (words, sentence[:60]))

    # Every local link leads to a file.
    for text, origin in [(readme, "")] + [(d, "docs/") for d in docs]:
        for target in re.findall(r"\]\(([^)#]+)(?:#[^)]*)?\)", text):
            if re.match(r"[a-z]+:", target):
                continue
            path = os.path.normpath(os.path.join(origin, target))
            check(os.path.exists(os.path.join(source, path)),
                  "a link to a missing file: " + path)

    for failure in failures:
        print("FAILED: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
