#!/usr/bin/python3
"""A design evaluated against a generated population, end to end.

    population_batch.py GENERATOR DESCRIPTION HOST FOLDER

Writes 40 users sampled from DESCRIPTION with GENERATOR (tools/make_population.py) into FOLDER,
runs the main job's batch over that folder with HOST (vantor-sim, in its run folder: the working
folder of the test) at level 1, and checks that the share of users who succeeded, per task and
for the scenario as a whole, is a count over the design report the batch wrote, on the terminal,
in the table and on the page alike; that the 95 % intervals are Wilson's; and that the failure
groups, largest first, count the reasons of the table's rows of each user.
"""
import collections
import csv
import math
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

import html5lib

SCENE = "Data/SceneModels/Kitchen.xml"
SCENARIO = "Data/Scenarios/FetchFromShelf.xml"
USERS = 40
SEED = 5
Z = 1.959963984540054


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)


def wilson(successes, n):
    """Wilson's score interval, written out from its formula."""
    p = successes / n
    centre = (p + Z * Z / (2 * n)) / (1 + Z * Z / n)
    half = Z / (1 + Z * Z / n) * math.sqrt(p * (1 - p) / n + Z * Z / (4 * n * n))
    return max(0.0, centre - half), min(1.0, centre + half)


def percent(value):
    return "%.1f %%" % (100.0 * value)


def design_counts(path):
    """{scenario report name: (successes, [user names in order])} of a design report."""
    counts = {}
    for report in ElementTree.parse(path).getroot().iter("ScenarioReport"):
        results = report.findall("Result")
        counts[report.get("name")] = (sum(r.get("duration") != "Failed" for r in results),
                                      [r.get("VUM") for r in results])
    return counts


def terminal_blocks(text):
    """The shares lines ({title: (successes, users, share, low, high)}) and the failure groups
    ({title: [(count, reason)]}) of the batch's last lines."""
    lines = text.splitlines()
    start = [i for i, line in enumerate(lines)
             if line.startswith("Users who succeeded, with the 95 % confidence interval")]
    check(len(start) == 1, "the terminal shows the shares once:\n" + text)
    shares, groups, title = {}, collections.OrderedDict(), None
    in_groups = False
    for line in lines[start[0] + 1:]:
        if not line.startswith(" ") and not line.startswith("Failures by reason"):
            break  # the groups of users and the exclusion by capability follow
        if line.startswith("Failures by reason"):
            in_groups = True
            continue
        if not in_groups:
            m = re.fullmatch(r"  (.+): (\d+) of (\d+), ([\d.]+ %) \(([\d.]+ %) to ([\d.]+ %)\)",
                             line)
            check(m, "a shares line reads \"title: k of n, share (low to high)\": " + line)
            shares[m.group(1)] = (int(m.group(2)), int(m.group(3))) + m.group(4, 5, 6)
            continue
        m = re.fullmatch(r"    (\d+) \([\d.]+ %\): (.+)", line)
        if m:
            groups[title].append((int(m.group(1)), m.group(2)))
            continue
        m = re.fullmatch(r"  (.+):", line)
        check(m, "a failure-group line names its part or a group: " + line)
        title = m.group(1)
        groups[title] = []
    return shares, groups


def main(generator, description, host, folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    users = os.path.join(folder, "Users")
    done = subprocess.run([sys.executable, generator, description, str(USERS), users,
                           "--seed", str(SEED)], capture_output=True, text=True)
    check(done.returncode == 0, "the generator wrote the users:\n" + done.stdout + done.stderr)
    files = sorted(f for f in os.listdir(users) if f.endswith(".usi"))
    check(len(files) == USERS, "the generator wrote %d user models" % USERS)

    out = {name: os.path.join(folder, name)
           for name in ("report.xml", "design.xml", "table.csv", "page.html")}
    done = subprocess.run([host, "--batch", SCENE, SCENARIO, users, "--level", "1",
                           "--report", out["report.xml"], "--design", out["design.xml"],
                           "--csv", out["table.csv"], "--html", out["page.html"]],
                          capture_output=True, text=True)
    text = done.stdout + done.stderr
    check(done.returncode == 0, "the batch over the folder ran (status %d):\n%s"
          % (done.returncode, text))

    counts = design_counts(out["design.xml"])
    scenario = "FetchFromShelf"
    whole = counts.get(scenario)
    check(whole is not None, "the design report holds the scenario as a whole")
    # Every user of the folder ran, in the order of the numbers in their names.
    check(whole[1] == [f[:-len(".usi")] for f in files],
          "the design report holds every user of the folder in number order: %s" % whole[1])
    check(0 < whole[0] < USERS,
          "the seed's population both succeeds and fails (%d of %d succeeded)"
          % (whole[0], USERS))

    # The terminal: each part's share is the design report's count, with Wilson's interval.
    shares, groups = terminal_blocks(text)
    titles = {}
    for title in shares:
        if title == scenario:
            titles[title] = scenario
        else:
            m = re.fullmatch(r"task (\S+) \(.*\)", title)
            check(m, "a task's shares line names the task: " + title)
            titles[title] = scenario + "/" + m.group(1)
    check(sorted(titles.values()) == sorted(counts),
          "the terminal has a shares line for the scenario and each task of the design report")
    for title, (successes, n, share, low, high) in shares.items():
        expected = counts[titles[title]][0]
        check(n == USERS and successes == expected,
              "%s: %d of %d on the terminal, %d of %d in the design report"
              % (title, successes, n, expected, USERS))
        lo, hi = wilson(successes, n)
        check((share, low, high) == (percent(successes / n), percent(lo), percent(hi)),
              "%s: %s (%s to %s) is Wilson's %s (%s to %s)"
              % (title, share, low, high, percent(successes / n), percent(lo), percent(hi)))

    # The table: the summary rows hold the same counts and intervals; the failure groups count
    # the reasons of the users' rows, largest first.
    with open(out["table.csv"], newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    summary = [r for r in rows if r["user"] == "" and r["grouping"] == "" and
               r["capability"] == ""]
    per_user = [r for r in rows if r["user"] != ""]
    for name, (expected, _) in counts.items():
        task = name.split("/", 1)[1] if "/" in name else ""
        succeeded = [r for r in summary if r["task"] == task and r["result"] == "succeeded"]
        check(len(succeeded) == 1 and int(succeeded[0]["users"]) == expected,
              "the table's summary row of %s counts %d users who succeeded" % (name, expected))
        lo, hi = wilson(expected, USERS)
        row = succeeded[0]
        check(abs(float(row["share"]) - expected / USERS) < 1e-9 and
              abs(float(row["ci_low"]) - lo) < 1e-6 and abs(float(row["ci_high"]) - hi) < 1e-6,
              "the table's share and interval of %s are Wilson's: %s" % (name, row))
        reasons = collections.Counter(
            re.sub(r"-?(?<![0-9A-Za-z])\d+\.\d+", "...", r["reason"]) for r in per_user
            if r["task"] == task and r["result"] == "failed")
        table_groups = [(int(r["users"]), r["reason"]) for r in summary
                        if r["task"] == task and r["result"] == "failed"]
        check(sorted(table_groups, key=lambda g: (-g[0], g[1])) == table_groups,
              "the failure groups of %s come largest first" % name)
        check(dict((reason, count) for count, reason in table_groups) == dict(reasons),
              "the failure groups of %s count the users' reasons: %s against %s"
              % (name, table_groups, dict(reasons)))
        check(sum(count for count, _ in table_groups) == USERS - expected,
              "every failed user of %s is in one group" % name)
        title = next(t for t, n in titles.items() if n == name)
        check(groups.get(title, []) == table_groups,
              "the terminal's groups of %s are the table's: %s" % (title, groups.get(title)))

    # The page: the share chart's numbers are the same counts.
    with open(out["page.html"], "rb") as f:
        document = html5lib.parse(f, namespaceHTMLElements=False)
    charted = sorted(int(e.get("data-count")) for e in document.iter()
                     if e.get("class") == "share-row")
    check(charted == sorted(c for c, _ in counts.values()),
          "the page's share bars count %s users who succeeded, the design report %s"
          % (charted, sorted(c for c, _ in counts.values())))
    print("%d generated users: %d succeeded in the whole scenario" % (USERS, whole[0]))


if __name__ == "__main__":
    if len(sys.argv) != 5:
        print(__doc__)
        sys.exit(2)
    main(*sys.argv[1:])
